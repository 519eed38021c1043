// The launch, end to end on a headless director: every step in its order, each service made and
// set up, and the first scene handed out by the scene factory (the menu without a saved game, the
// game scene with one).
#include "app/GameApplication.h"
#include "app/SceneFactory.h"

#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "popups/PopupManager.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"
#include "storage/GameData.h"
#include "storage/TextManager.h"
#include "storage/UserData.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/Device.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps the order of the log, so the result is the launch order itself. rfind(prefix, 0) == 0
// means that the message begins with the prefix: "launch: view" gives "view", while a main line
// such as "hhh ----- Screen Resolution: ..." is dropped.
std::vector<std::string> launchSteps(const engine::test::LogCapture& log)
{
    std::vector<std::string> steps;
    const std::string prefix = "launch: ";
    for (const auto& line : log.lines()) {
        if (line.tag == "main" && line.message.rfind(prefix, 0) == 0) {
            steps.push_back(line.message.substr(prefix.size()));
        }
    }
    return steps;
}

// The kept scenes belong to the process; a launch test starts without them.
void forgetKeptScenes()
{
    // The two kept values are visited by pointer so that the null reaches the factory's own. The
    // release gives back the factory's reference; a pointer left set would be taken for a kept
    // scene on the next request.
    for (engine::ProcessValue<engine::Scene*>* kept : {&SceneFactory::sceneMenu, &SceneFactory::sceneVexel}) {
        if (*kept != nullptr) {
            (*kept)->release();
            *kept = nullptr;
        }
    }
}

// Null when no scene runs, when the running scene has no child under the main layer tag, or when
// that child is not a SceneInterface. A dynamic_cast of null is null again, so callers can narrow
// the result without a check of their own.
SceneInterface* mainLayerOnStage()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running ? dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag))
                   : nullptr;
}

} // namespace

TEST(LaunchSequence, EveryStepInOrderThenTheMenuWithoutASavedGame)
{
    engine::test::TempDataDir data;
    forgetKeptScenes();
    engine::test::setUpHeadlessDirector(engine::Size(1080, 1920));
    // Taken before the launch, to tell afterwards whether the launch kept this view or put another
    // in its place.
    engine::View* view = engine::Director::getInstance()->getOpenGLView();
    auto& host = platform::test::RecordingHostBridge::install();
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::RecordingAudioBackend* audio = engine::AudioEngine::getInstance()->recording();
    engine::test::LogCapture log;

    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // Compared as a whole, so a step that is missing, added or swapped fails the test. A new
    // launch step has to be added here at its place.
    const std::vector<std::string> expected = {
        "view",
        "seed",
        "screen resolution",
        "frame interval",
        "text pack",
        "keep screen on",
        "ads manager",
        "analytics",
        "remote configuration",
        "popup manager",
        "resource manager",
        "music",
        "snapshot store and game data",
        "first scene",
    };
    EXPECT_EQ(launchSteps(log), expected);

    // What the steps left behind.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), view) << "an existing view stays";
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(TextManager::getInstance()->getCurrentPack(), GameApplication::kTextPack);
    EXPECT_FALSE(TextManager::getInstance()->getString(0).empty());
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), PopupManager::getInstance());
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("play_btn.png"), nullptr);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const std::vector<std::string> methods = host.methodNames();
    // Needed for the order check below: a name that was never called is found at end(), and any
    // earlier position would compare as less than that.
    EXPECT_NE(std::find(methods.begin(), methods.end(), "setupGAJNI"), methods.end());
    // Keeping the screen on is the host's window flag: the host is asked, once, before the ads.
    EXPECT_TRUE(engine::Device::isKeepScreenOn());
    const auto keepOn = host.callsTo("keepScreenOn");
    ASSERT_EQ(keepOn.size(), 1u);
    // (Z)V is the JNI form of a method that takes one boolean and returns nothing, which matches
    // the single argument, true.
    EXPECT_EQ(keepOn[0].signature, "(Z)V");
    EXPECT_EQ(keepOn[0].args, std::vector<platform::HostValue>{platform::HostValue(true)});
    EXPECT_LT(std::find(methods.begin(), methods.end(), "keepScreenOn"),
              std::find(methods.begin(), methods.end(), "setupGAJNI"));

    // No saved game: the kept menu, straight away, with nothing in between.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), SceneFactory::sceneMenu);
    // If both the running scene and sceneMenu were null, the comparison above would still hold;
    // this one would not.
    EXPECT_NE(dynamic_cast<SceneMenu*>(mainLayerOnStage()), nullptr);
    EXPECT_EQ(SceneFactory::sceneVexel, nullptr);
}

TEST(LaunchSequence, SavedGameOpensTheGameSceneDirectly)
{
    engine::test::TempDataDir data;
    forgetKeptScenes();
    engine::test::setUpHeadlessDirector();
    platform::test::RecordingHostBridge::install();
    {
        // The game scene is chosen only when the saved score is not 0 and both snapshots load, so
        // all three are written before the launch. With a score of 0 instead of 12 the menu would
        // open.
        DataBlockUI block(0, 1, 0, 10.0f, 20.0f, 0.0f);
        DataTitleUp tile(2, false, false, 0, 3.0f, 4.0f);
        DataGameStorage::getInstance()->saveDataBlockUIToFile({&block});
        DataGameStorage::getInstance()->saveDataTileUpToFile({&tile});
        UserData* user = GameData::getInstance()->getUserData();
        user->setScore(12);
        user->saveCurrentScore();
    }

    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), SceneFactory::sceneVexel);
    EXPECT_NE(dynamic_cast<SceneVexel*>(mainLayerOnStage()), nullptr);
    EXPECT_EQ(SceneFactory::sceneMenu, nullptr) << "the menu is made only when asked for";
}
