// The process-wide state the game names comes back as a new process has it after the reset that
// every test program runs between two cases: each instance and value enlisted itself where it is
// defined, so no list kept beside them can miss one.
#include "app/SceneFactory.h"
#include "gameplay/SceneVexel.h"
#include "services/AdmobUtility.h"
#include "services/LeaderBoard.h"
#include "shell/ManagerAll.h"
#include "shell/SnowFlake.h"
#include "shell/SoundHelper.h"

#include "engine/base/ProcessSingleton.h"
#include "engine/base/ProcessState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(ProcessReset, PutsBackEveryValueTheGameNames)
{
    struct Value
    {
        const char* name;
        std::function<void()> change;
        std::function<bool()> isAsAtStart;
    };
    const Value values[] = {
        {"ManagerAll::firstLauchedColor", [] { ManagerAll::firstLauchedColor = false; },
         [] { return ManagerAll::firstLauchedColor.get(); }},
        {"SceneVexel::isGameOver", [] { SceneVexel::isGameOver = true; },
         [] { return !SceneVexel::isGameOver; }},
        {"SnowFlake::gloGroundFlor", [] { SnowFlake::gloGroundFlor = 220; },
         [] { return SnowFlake::gloGroundFlor == 0; }},
        {"AdmobUtility::userPlayingSceneVexel", [] { AdmobUtility::userPlayingSceneVexel = true; },
         [] { return !AdmobUtility::userPlayingSceneVexel; }},
        {"AdmobUtility::numOfClickOnAds", [] { AdmobUtility::numOfClickOnAds = 3; },
         [] { return AdmobUtility::numOfClickOnAds == 0; }},
        {"LeaderBoard::mIsSentSuccess", [] { LeaderBoard::mIsSentSuccess = false; },
         [] { return LeaderBoard::mIsSentSuccess.get(); }},
        {"SoundHelper's background", [] { SoundHelper::setCurrentBackground("Sounds/background.mp3"); },
         [] { return SoundHelper::getCurrentBackground().empty(); }},
    };
    for (const Value& value : values) {
        value.change();
        EXPECT_FALSE(value.isAsAtStart()) << value.name;
    }
    engine::ProcessState::resetAll();
    for (const Value& value : values) {
        EXPECT_TRUE(value.isAsAtStart()) << value.name;
    }
}

// A scene that says when it goes, and whether the director still answered then.
class WatchedScene : public engine::Scene
{
public:
    static WatchedScene* create(bool* wentWithDirector)
    {
        auto* scene = new WatchedScene(wentWithDirector);
        scene->autorelease();
        return scene;
    }
    ~WatchedScene() override
    {
        *_wentWithDirector = engine::ProcessSingleton<engine::Director>::peek() != nullptr;
    }

private:
    explicit WatchedScene(bool* wentWithDirector) : _wentWithDirector(wentWithDirector) {}
    bool* _wentWithDirector;
};

TEST(ProcessReset, LetsTheKeptScenesGoWhileTheDirectorAnswers)
{
    bool wentWithDirector = false;
    engine::Scene* kept = WatchedScene::create(&wentWithDirector);
    kept->retain(); // as the factory keeps it
    SceneFactory::sceneMenu = kept;

    engine::ProcessState::resetAll();
    EXPECT_EQ(SceneFactory::sceneMenu, nullptr);
    EXPECT_TRUE(wentWithDirector) << "its nodes unschedule themselves from the director as they go";
}

} // namespace
