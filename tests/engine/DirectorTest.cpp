/*
 * Steps the director by hand and checks what one frame does and in which order, how scenes replace
 * each other, and what pausing, the overlay and the autorelease pool do. Callbacks, scenes and
 * destructors append strings to a journal local to the test, so comparing the whole vector checks
 * order as well as presence. A scene change asked for inside a frame waits for its own phase,
 * while one asked for between frames takes effect at once. Objects that nobody retained go when
 * the pool drains at the end of a step.
 */
#include "engine/scene/Director.h"
#include "engine/base/Ref.h"
#include "engine/scene/Action.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "support/EngineFixture.h"
#include "support/JournalScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::JournalScene;
using engine::test::stepFrames;

namespace {

class DirectorFrame : public EngineFixture
{
};

// Director tests also see when nobody kept a scene.
constexpr unsigned kJournalled = JournalScene::kLifecycle | JournalScene::kDestroyed;

// Makes the moment of destruction visible: the destructor writes to the journal when the last
// reference goes. The pointer is not owned, so the vector must still exist at that moment.
class Tracer : public Ref
{
public:
    explicit Tracer(std::vector<std::string>* journal) : _journal(journal) {}
    ~Tracer() override { _journal->push_back("autorelease pool drained"); }

private:
    std::vector<std::string>* _journal;
};

} // namespace

TEST_F(DirectorFrame, StepRunsThePhasesInOrder)
{
    Director* director = Director::getInstance();
    std::vector<std::string> journal;
    Node* node = Node::create();
    scene()->addChild(node);
    JournalScene* next = JournalScene::create("next scene", &journal, kJournalled);

    node->scheduleOnce(
        [&](float) {
            journal.push_back("scheduler");
            director->replaceScene(next); // from inside the frame: waits for its phase
        },
        0.0f, "once");
    node->runAction(CallFunc::create([&] { journal.push_back("actions"); }));
    director->getScheduler()->runOnMainThread([&] { journal.push_back("main thread queue"); });
    // Comparing with `next` shows which scene is drawn in the same step in which the replacement
    // was requested.
    director->setDrawHook([&](Node* running, Node*) {
        journal.push_back(running == next ? "draw the new scene" : "draw the old scene");
    });
    director->getEventDispatcher()->addCustomEventListener(
        EventDispatcher::kEventAfterDraw, [&](EventCustom*) { journal.push_back("after draw"); });
    (new Tracer(&journal))->autorelease();

    // Compared as a difference, so frames counted before this test do not matter.
    const uint64_t frames = director->getTotalFrames();
    director->step(1.0f / 60.0f);
    // The replacement is requested under "scheduler", yet the new scene enters only after
    // "actions". The pool drains last, so an autoreleased object stays valid through drawing and
    // the after-draw event.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"main thread queue", "scheduler", "actions", "next scene enter",
                                        "next scene entered", "draw the new scene", "after draw",
                                        "autorelease pool drained"}));
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
    EXPECT_EQ(director->getRunningScene(), next);
}

TEST(Director, RunsAndReplacesScenesEnteringAndExitingThem)
{
    engine::test::setUpHeadlessDirector();
    Director* director = Director::getInstance();
    std::vector<std::string> journal;
    JournalScene* first = JournalScene::create("first", &journal, kJournalled);
    director->runWithScene(first);
    EXPECT_EQ(journal, (std::vector<std::string>{"first enter", "first entered"})) << "at once";
    EXPECT_EQ(director->getRunningScene(), first);
    EXPECT_EQ(first->getContentSize(), Size(1536, 2304));

    int ticks = 0;
    first->schedule([&](float) { ++ticks; }, 0.0f, "tick");
    journal.clear();
    director->replaceScene(JournalScene::create("second", &journal, kJournalled));
    EXPECT_EQ(journal, (std::vector<std::string>{"first exit", "second enter", "second entered"}))
        << "no frame runs: at once, and without clean-up";
    // The old scene can still be read here because it is destroyed only in the following frame.
    // Its schedule survives the exit, but it gets no tick in that frame.
    EXPECT_TRUE(first->isScheduled("tick"));
    stepFrames(1);
    EXPECT_EQ(journal.back(), "first destroyed") << "nobody kept it";
    EXPECT_EQ(ticks, 0);
}

TEST(Director, APausedDirectorDoesNotStep)
{
    Director* director = Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    int ticks = 0;
    // Only the address matters: it identifies the owner of the schedule.
    int target = 0;
    director->getScheduler()->schedule([&](float) { ++ticks; }, &target, 0.0f, false, "tick");
    director->pause();
    stepFrames(3);
    EXPECT_EQ(ticks, 0);
    director->resume();
    stepFrames(3);
    // Three paused frames and three resumed ones give exactly 3, so the missed ticks are not made
    // up.
    EXPECT_EQ(ticks, 3);
}

TEST(Director, TheOverlayIsKeptAcrossSceneChanges)
{
    engine::test::setUpHeadlessDirector();
    Director* director = Director::getInstance();
    Node* overlay = Node::create();
    director->setNotificationNode(overlay);
    std::vector<Node*> drawn;
    // Each draw adds two entries, so a size of 2 also proves that one frame draws once.
    director->setDrawHook([&](Node* running, Node* top) {
        drawn.push_back(running);
        drawn.push_back(top);
    });
    director->runWithScene(Scene::create());
    director->replaceScene(Scene::create());
    stepFrames(1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], director->getRunningScene());
    EXPECT_EQ(drawn[1], overlay);
    EXPECT_FALSE(overlay->isRunning()) << "the overlay's owner enters it, not the director";
}

TEST(AutoreleasePool, ReleasesWhatNobodyKeptAtTheEndOfTheFrame)
{
    std::vector<std::string> journal;
    auto* kept = new Tracer(&journal);
    kept->autorelease();
    // The pool will give up the creation reference and this adds the test's own: the count goes
    // from 2 to 1 at the drain, and the later release() destroys the object without another frame.
    kept->retain();
    (new Tracer(&journal))->autorelease();
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(kept));
    stepFrames(1);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_FALSE(AutoreleasePool::getInstance().contains(kept));
    kept->release();
    EXPECT_EQ(journal.size(), 2u);
}
