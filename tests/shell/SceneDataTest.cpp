// The record of the current and previous scene, and the scene-id stack.
#include "shell/SceneData.h"

#include <gtest/gtest.h>

TEST(SceneData, NewSceneMovesTheCurrentOneIntoLast)
{
    SceneData* data = SceneData::getInstance();
    EXPECT_EQ(data->getCurrentSceneID(), SceneIDNone);
    EXPECT_EQ(data->getLastSceneID(), SceneIDNone);

    data->setCurrentSceneID(SceneIDMenu);
    data->setCurrentSceneID(SceneIDGame);
    EXPECT_EQ(data->getCurrentSceneID(), SceneIDGame);
    EXPECT_EQ(data->getLastSceneID(), SceneIDMenu);

    // The same scene again (a kept scene shown again) leaves the last one alone.
    data->setCurrentSceneID(SceneIDGame);
    EXPECT_EQ(data->getLastSceneID(), SceneIDMenu);
}

TEST(SceneData, StackReadsNoneWhenEmptyAndPopsOnlyWhatIsThere)
{
    SceneData* data = SceneData::getInstance();
    EXPECT_FALSE(data->isPopSceneAvailable());
    EXPECT_EQ(data->getStackLastSceneID(), SceneIDNone);
    data->popSceneID();
    EXPECT_FALSE(data->isPopSceneAvailable());

    data->pushSceneID(SceneIDMenu);
    data->pushSceneID(SceneIDGame);
    EXPECT_EQ(data->getStackLastSceneID(), SceneIDGame);
    data->popSceneID();
    EXPECT_EQ(data->getStackLastSceneID(), SceneIDMenu);
    data->popSceneID();
    EXPECT_FALSE(data->isPopSceneAvailable());
}
