// The scene framework's loading-panel hooks reach the popup manager: a loading panel on screen
// is closed, a waiting one is dropped from the queue, anything else is left alone.
#include "app/LayerHooks.h"

#include "menu/SceneMenu.h"
#include "popups/PopupDefault.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"

#include "engine/base/Ref.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

class LayerHooksTest : public engine::test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"));
        ASSERT_TRUE(PopupManager::getInstance()->init());
        LayerHooks::install();
    }
    void TearDown() override
    {
        PopupManager::getInstance()->cancelAll(false);
        _menuScene.reset();
    }
    // The scene is not run, so nothing else retains it: held here, it outlives the frames a
    // test steps after building it (the frame's autorelease pool would free it otherwise).
    SceneMenu* menuLayer()
    {
        _menuScene = SceneMenu::createScene();
        return dynamic_cast<SceneMenu*>(_menuScene->getChildByTag(SceneInterface::kMainLayerTag));
    }

    engine::test::TempDataDir _data;
    engine::RefPtr<engine::Scene> _menuScene;
};

} // namespace

TEST_F(LayerHooksTest, LoadingPanelOnScreenIsClosedWhenTheMenuIsBuilt)
{
    PopupManager* popups = PopupManager::getInstance();
    popups->showPopup(PopupLoadingPanel::create(), PopupPriorityQueue);
    engine::test::stepFrames(2);
    ASSERT_EQ(popups->getCurrentPopupType(), PopupTypeLoading);

    SceneMenu* menu = menuLayer();
    ASSERT_NE(menu, nullptr);
    engine::test::stepFrames(60);
    EXPECT_NE(popups->getCurrentPopupType(), PopupTypeLoading);
    EXPECT_FALSE(menu->isLoadingPanelShow());
}

TEST_F(LayerHooksTest, WaitingLoadingPanelIsDroppedAndAnotherPopupStays)
{
    PopupManager* popups = PopupManager::getInstance();
    popups->showPopup(PopupDefault::create(engine::Size(600, 600)), PopupPriorityQueue);
    popups->showPopup(PopupLoadingPanel::create(), PopupPriorityQueue);
    engine::test::stepFrames(2);
    ASSERT_NE(popups->getCurrentPopupType(), PopupTypeLoading);
    ASSERT_EQ(popups->getQueue().size(), 1u);

    SceneMenu* menu = menuLayer();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(popups->getQueue().empty());
    EXPECT_NE(popups->getCurrentPopup(), nullptr); // the standard popup is not touched
    EXPECT_FALSE(menu->isLoadingPanelShow());
}
