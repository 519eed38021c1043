// The scene factory and scene changes: kept menu and game scenes, the game-over check on every
// later request of the game scene, the 0.5 s fade, the splash, what SceneData records, and the
// snow ground that the banner sets.
#include "app/SceneFactory.h"
#include "app/CallCPlus.h"
#include "app/SceneSplash.h"
#include "app/SceneTest.h"

#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "shell/SceneData.h"
#include "shell/SceneInterface.h"
#include "shell/SnowFlake.h"

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace {

// A light game layer that counts its game-over checks.
class StandInGame : public SceneInterface
{
public:
    // Made in two steps, as init can fail. The layer returned is autoreleased: unless a parent or
    // a retain takes it before the pool drains, it is freed.
    static StandInGame* create()
    {
        auto* layer = new StandInGame();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    void registerObserverEvent() override {}
    SceneID getSceneID() override { return SceneIDGame; }
    void checkRestartGameIfGameOver() override { ++checks; }

    // Tells a request that built the scene, which leaves this number alone, from a later one,
    // which adds one.
    int checks = 0;
};

class SceneFactoryTest : public engine::test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"));
        // The kept scenes belong to the process; each test starts without them.
        for (engine::ProcessValue<engine::Scene*>* kept :
             {&SceneFactory::sceneMenu, &SceneFactory::sceneVexel}) {
            if (*kept != nullptr) {
                (*kept)->release();
                *kept = nullptr;
            }
        }
        SceneFactory::setMenuSceneMaker(nullptr);
        // The maker captures this fixture, so TearDown has to take it out again before the fixture
        // is gone.
        SceneFactory::setGameSceneMaker([this] {
            engine::Scene* scene = engine::Scene::create();
            _game = StandInGame::create();
            _game->setTag(SceneInterface::kMainLayerTag);
            scene->addChild(_game);
            return scene;
        });
        // Scene changes ask the installed provider for the scene of an id; this makes them get the
        // factory's kept ones.
        SceneFactory::installAsSceneProvider();
    }
    void TearDown() override { SceneFactory::setGameSceneMaker(nullptr); }

    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    static SceneInterface* mainLayerOf(engine::Scene* scene)
    {
        return dynamic_cast<SceneInterface*>(scene->getChildByTag(SceneInterface::kMainLayerTag));
    }

    engine::test::TempDataDir _data;
    // Not owned: the scene that the maker builds holds the layer. Null until the game scene is
    // first requested.
    StandInGame* _game = nullptr;
};

} // namespace

TEST_F(SceneFactoryTest, MenuAndGameAreBuiltOnceAndHandedOutAgain)
{
    engine::test::LogCapture log;
    engine::Scene* menu = SceneFactory::getSceneInstance(SceneIDMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<SceneMenu*>(mainLayerOf(menu)), nullptr);
    EXPECT_EQ(SceneFactory::getSceneInstance(SceneIDMenu), menu);

    engine::Scene* game = SceneFactory::getSceneInstance(SceneIDGame);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(_game->checks, 0); // a new game scene has nothing to check
    EXPECT_EQ(SceneFactory::getSceneInstance(SceneIDGame), game);
    EXPECT_EQ(SceneFactory::getSceneInstance(SceneIDGame), game);
    // Three requests so far: the first builds the scene and checks nothing, and the two after it
    // add one each.
    EXPECT_EQ(_game->checks, 2);

    int menuLines = 0;
    int gameLines = 0;
    for (const auto& line : log.lines()) {
        // Each comparison adds 0 or 1. The line is logged when a scene is built, so one line for
        // several requests means one build; the text has to match to its trailing space.
        menuLines += line.message == "hhh if (SceneFactory::sceneMenu == nullptr) ";
        gameLines += line.message == "hhh if (SceneFactory::sceneVexel == nullptr) ";
    }
    EXPECT_EQ(menuLines, 1);
    EXPECT_EQ(gameLines, 1);

    // Kept scenes survive the frames that drain the autorelease pool.
    engine::test::stepFrames(3);
    EXPECT_EQ(SceneFactory::getSceneInstance(SceneIDMenu), menu);
    EXPECT_EQ(menu->getChildByTag(SceneInterface::kMainLayerTag)->getTag(), 999);
}

TEST_F(SceneFactoryTest, SplashIsNewEachTimeAndIdsWithoutASceneGiveNone)
{
    engine::Scene* first = SceneFactory::getSceneInstance(SceneIDSplash);
    engine::Scene* second = SceneFactory::getSceneInstance(SceneIDSplash);
    ASSERT_NE(first, nullptr);
    // No frame has passed since the first was made, so the pool has not freed it and a different
    // pointer is a different scene.
    EXPECT_NE(first, second);
    for (int id : {0, 4, 5, 6, -1}) {
        EXPECT_EQ(SceneFactory::getSceneInstance(static_cast<SceneID>(id)), nullptr) << id;
    }
    ASSERT_NE(SceneTest::create(), nullptr);
}

TEST_F(SceneFactoryTest, SceneChangeFadesThroughDarkGreyInHalfASecond)
{
    engine::Scene* menu = SceneFactory::getSceneInstance(SceneIDMenu);
    engine::Director::getInstance()->replaceScene(menu);
    // replaceScene takes effect with the next frame, so one has to pass before the running scene
    // is checked.
    engine::test::stepFrames(1);
    ASSERT_EQ(running(), menu);

    mainLayerOf(menu)->prepareToChangeScene(SceneIDGame, 0, false);
    EXPECT_EQ(mainLayerOf(menu)->getNextSceneID(), SceneIDGame);
    engine::test::stepFrames(1);
    // While the change lasts, the director runs the transition itself, with the new scene inside
    // it.
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getCoverColor(), engine::Color3B(10, 10, 10));
    EXPECT_EQ(fade->getInScene(), SceneFactory::sceneVexel);

    // With the frame above, 14 at 1/60 s make 0.23 s of the 0.25 s that darken, about 238 of 255.
    // After 14 more, at 0.47 s, about 34 is left. Three more reach 0.52 s, past the end.
    engine::test::stepFrames(13); // 0.23 s: darkening
    EXPECT_GT(fade->getCoverOpacity(), 200);
    engine::test::stepFrames(14); // 0.47 s: nearly clear again
    EXPECT_EQ(running(), fade);
    EXPECT_LT(fade->getCoverOpacity(), 40);
    engine::test::stepFrames(3);
    EXPECT_EQ(running(), SceneFactory::sceneVexel);

    // Back to the kept menu: the game scene is kept too, and its check runs on the way in.
    mainLayerOf(SceneFactory::sceneVexel)->prepareToChangeScene(SceneIDMenu, 0, true);
    engine::test::stepFrames(40);
    EXPECT_EQ(running(), menu);
    mainLayerOf(menu)->changeScene(0, false); // towards the menu's nextSceneID: the game
    engine::test::stepFrames(40);
    EXPECT_EQ(running(), SceneFactory::sceneVexel);
    // Building the game on the first change ran no check and the change to the menu asked for no
    // game, so only the second way in counts.
    EXPECT_EQ(_game->checks, 1);
}

TEST_F(SceneFactoryTest, MenuThenGameThenMenuRecordsTheLastSceneSetUp)
{
    engine::Scene* menu = SceneFactory::getSceneInstance(SceneIDMenu);
    engine::Director::getInstance()->replaceScene(menu);
    engine::test::stepFrames(1);
    mainLayerOf(menu)->prepareToChangeScene(SceneIDGame);
    engine::test::stepFrames(40);
    mainLayerOf(running())->prepareToChangeScene(SceneIDMenu);
    engine::test::stepFrames(40);
    ASSERT_EQ(running(), menu);
    // The menu was not set up again on its return.
    EXPECT_EQ(SceneData::getInstance()->getCurrentSceneID(), SceneIDGame);
    // The menu was set up first and the game second, and the return set up nothing. So
    // getCurrentSceneID names the last scene set up, which need not be the one on screen.
    EXPECT_EQ(SceneData::getInstance()->getLastSceneID(), SceneIDMenu);
}

TEST_F(SceneFactoryTest, SplashFadesTheLogoInAndGoesOnToTheMenuAfterASecond)
{
    engine::Scene* splash = SceneFactory::getSceneInstance(SceneIDSplash);
    engine::Director::getInstance()->replaceScene(splash);
    engine::test::stepFrames(1);
    ASSERT_EQ(running(), splash);
    EXPECT_EQ(splash->getChildByTag(SceneInterface::kMainLayerTag), nullptr); // untagged

    engine::test::stepFrames(57); // 0.95 s
    EXPECT_EQ(running(), splash);
    // 58 frames so far, 0.97 s; five more make 1.05 s, past the second after which the splash
    // moves on.
    engine::test::stepFrames(5);
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getInScene(), SceneFactory::sceneMenu);
    engine::test::stepFrames(31);
    EXPECT_EQ(running(), SceneFactory::sceneMenu);
}

TEST_F(SceneFactoryTest, RealGameSceneIsKeptUnderTheMainLayerTag)
{
    // Has to come before the first request: once a game scene is kept, the maker is not asked
    // again.
    SceneFactory::setGameSceneMaker(nullptr);
    engine::Scene* game = SceneFactory::getSceneInstance(SceneIDGame);
    ASSERT_NE(game, nullptr);
    EXPECT_NE(dynamic_cast<SceneVexel*>(game->getChildByTag(SceneInterface::kMainLayerTag)), nullptr);
    EXPECT_EQ(SceneFactory::getSceneInstance(SceneIDGame), game);
}

TEST(BannerReceived, RaisesTheSnowGroundToTheBannerEvenBeforeAnySnowExists)
{
    // The value belongs to the process, so a 220 left from before would let the test pass with
    // nothing done.
    SnowFlake::gloGroundFlor = 0;
    CallCPlus::bannerRecieved();
    EXPECT_EQ(SnowFlake::gloGroundFlor, 220);
}
