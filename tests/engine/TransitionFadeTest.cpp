/*
 * Steps the Director by hand through fades between two journalling scenes and compares the order
 * of what they record. replaceScene() starts the fade at once: the old scene is told it starts to
 * leave and the new one enters, while the fade itself is the running scene. Director steps then
 * move the cover, swap the drawn scene half-way and finally hand over to the new scene.
 */
#include "engine/scene/TransitionFade.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/JournalScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using engine::test::JournalScene;
using engine::test::stepFrames;

namespace {

// A fade also tells the old scene it starts to leave, and shows which scene it draws.
constexpr unsigned kJournalled =
    JournalScene::kLifecycle | JournalScene::kStartsToLeave | JournalScene::kDraw;

// Both scenes write to one journal, so its order shows how their calls interleave.
class TransitionFadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::test::setUpHeadlessDirector();
        director = Director::getInstance();
        oldScene = JournalScene::create("old", &journal, kJournalled);
        newScene = JournalScene::create("new", &journal, kJournalled);
        // Kept, as the game's scene factory keeps its scenes.
        oldScene->retain();
        // These references are given back in TearDown, so the tests can still ask a scene about
        // its state after the Director has replaced it.
        newScene->retain();
        director->runWithScene(oldScene);
        // Visiting the running scene from the hook is what puts the "draw" entries in the journal.
        director->setDrawHook(
            [](Node* running, Node*) { running->visit(nullptr, AffineTransform::identity()); });
        // Drops what the old scene recorded while it became the running one, so a test starts from
        // an empty journal.
        journal.clear();
    }
    void TearDown() override
    {
        oldScene->release();
        newScene->release();
    }

    Director* director = nullptr;
    std::vector<std::string> journal;
    JournalScene* oldScene = nullptr;
    JournalScene* newScene = nullptr;
};

} // namespace

TEST_F(TransitionFadeTest, OldSceneFadesOutNewOneInAndEachEntersAndExitsInTurn)
{
    int oldTicks = 0;
    oldScene->schedule([&](float) { ++oldTicks; }, 0.0f, "banner check");
    auto* fade = TransitionFade::create(1.0f, newScene, Color3B(10, 10, 10));
    director->replaceScene(fade);
    EXPECT_EQ(journal, (std::vector<std::string>{"old starts to leave", "new enter"}));
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_EQ(fade->getOutScene(), oldScene);
    EXPECT_EQ(fade->getCoverColor(), Color3B(10, 10, 10));

    struct Frame
    {
        uint8_t cover;
        const char* drawn;
        bool oldVisible;
    };
    // The fade lasts 1 second and a step is a quarter of it. At 0.25 the cover is half-way up,
    // 127.5 rounded to 128; at 0.5 it is full and the scenes swap beneath it; at 0.75 it is back
    // to 128.
    const Frame frames[] = {{128, "draw old", true}, {255, "draw new", false}, {128, "draw new", false}};
    for (const Frame& f : frames) {
        journal.clear();
        director->step(0.25f);
        EXPECT_EQ(fade->getCoverOpacity(), f.cover);
        EXPECT_EQ(journal, std::vector<std::string>{f.drawn});
        EXPECT_EQ(oldScene->isVisible(), f.oldVisible);
    }

    journal.clear();
    director->step(0.25f);
    // The step that reaches the full second also draws the new scene, so no frame is left without
    // a picture.
    EXPECT_EQ(journal, (std::vector<std::string>{"old exit", "new entered", "draw new"}));
    EXPECT_EQ(director->getRunningScene(), newScene);
    EXPECT_TRUE(oldScene->isVisible()) << "a kept scene comes back visible";
    EXPECT_TRUE(oldScene->isScheduled("banner check")) << "exited without clean-up";
    EXPECT_FALSE(oldScene->isRunning());
    EXPECT_TRUE(newScene->isRunning());
    EXPECT_GT(oldTicks, 0);

    // Going back resumes what the kept scene had scheduled.
    const int ticksBefore = oldTicks;
    director->replaceScene(TransitionFade::create(0.5f, oldScene, Color3B(10, 10, 10)));
    stepFrames(31);
    EXPECT_EQ(director->getRunningScene(), oldScene);
    // One more frame after the hand-over gives the resumed callback its turn.
    stepFrames(1);
    EXPECT_GT(oldTicks, ticksBefore);
}

TEST_F(TransitionFadeTest, SceneGraphTouchesWaitForTheFadeToEnd)
{
    int touches = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return false;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, newScene);
    director->replaceScene(TransitionFade::create(0.5f, newScene, Color3B::BLACK));
    engine::test::tap({10, 10});
    stepFrames(30);
    // The tap made during the fade is lost, not kept for later: the count is still 0 after the
    // fade, and the second tap makes it 1.
    EXPECT_EQ(touches, 0);
    engine::test::tap({10, 10});
    EXPECT_EQ(touches, 1);
}

TEST_F(TransitionFadeTest, AReplacementDuringAFadeCompletesItFirst)
{
    director->replaceScene(TransitionFade::create(1.0f, newScene, Color3B::BLACK));
    director->step(0.25f);
    journal.clear();
    JournalScene* third = JournalScene::create("third", &journal, kJournalled);
    director->replaceScene(TransitionFade::create(1.0f, third, Color3B::BLACK));
    // The first fade is finished inside replaceScene(), without a step: the new scene has fully
    // entered before it is told to leave.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"old exit", "new entered", "new starts to leave", "third enter"}));
    stepFrames(61);
    EXPECT_EQ(director->getRunningScene(), third);
    EXPECT_FALSE(newScene->isRunning());
    EXPECT_FALSE(oldScene->isRunning());
}

TEST_F(TransitionFadeTest, AZeroLengthFadeEndsInTheFirstFrame)
{
    director->replaceScene(TransitionFade::create(0.0f, newScene, Color3B::BLACK));
    stepFrames(1);
    EXPECT_EQ(director->getRunningScene(), newScene);
    EXPECT_EQ(TransitionFade::create(0.5f, nullptr, Color3B::BLACK), nullptr);
}
