/*
 * Runs actions on real nodes through the Director and checks positions, opacities and call counts
 * frame by frame. The frame in which an action is first run counts no time, so the expected
 * numbers come from the frames after it; stepFrames() advances in steps of 1/60 s, while step()
 * takes a chosen length. The scene holds the nodes from addNode(), and the action manager holds a
 * node for as long as it has an action. Call callbacks write to locals of the test by reference,
 * so they must have fired or been stopped before those locals go. Further tests cover stopping by
 * tag, reuse of kept actions, the pool of spare targets, and bad arguments.
 */
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::LogCapture;
using engine::test::stepFrames;

namespace {

using Reader = std::function<float(const Node*)>;

const Reader kX = [](const Node* n) { return n->getPositionX(); };
const Reader kY = [](const Node* n) { return n->getPositionY(); };
const Reader kScaleY = [](const Node* n) { return n->getScaleY(); };
// Opacity is a whole number on the node; the cast lets it share the float columns of the table.
// Expected values are therefore rounded: FadeOut at a quarter is 255 * 0.75 = 191.25, read as 191,
// and at half 127.5, read as 128.
const Reader kOpacity = [](const Node* n) { return static_cast<float>(n->getOpacity()); };
const Reader kRotation = [](const Node* n) { return n->getRotation(); };

// One row of the table: how the node is prepared, which action it runs, which property is read,
// and what that property must be after 0, 0.25, 0.5 and 1 second of counted time.
struct ActionCase
{
    const char* name;
    std::function<void(Node*)> setUp;
    // A factory rather than a finished action: the loop calls it right after setUp, so the action
    // is built in the same pass that runs it.
    std::function<ActionInterval*()> make; // one second long
    Reader read;
    float start;
    float quarter;
    float half;
    float end;
};

class ActionTest : public EngineFixture
{
protected:
    // The returned pointer is borrowed. The scene holds the node, so callers must not release it,
    // and it stays valid while it is a child of the scene.
    Node* addNode()
    {
        Node* node = Node::create();
        scene()->addChild(node);
        return node;
    }
};

// A node that reports its destruction.
class MortalNode : public Node
{
public:
    // The flag must outlive the node, because the destructor writes through the pointer. Nodes
    // made with new start with one reference that belongs to the caller, who has to release it.
    explicit MortalNode(bool* destroyed) : _destroyed(destroyed) {}
    ~MortalNode() override { *_destroyed = true; }

private:
    bool* _destroyed;
};

} // namespace

TEST_F(ActionTest, EveryActionAndEaseAtItsStartMiddleAndEnd)
{
    const auto none = [](Node*) {};
    // Shared by the plain MoveTo row and the eased rows. Those capture it by reference, which
    // holds because the table lives in the same scope.
    const auto move = [] { return MoveTo::create(1.0f, {100, 0}); };
    // Linear rows are start + (end - start) * t: MoveTo from 20 to 100 gives 20 + 80 * 0.25 = 40
    // at a quarter. The By actions add to the start instead: RotateBy gives 10 + 90 * 0.25 = 32.5.
    // Eased rows bend t first: EaseIn rate 3 gives 0.25^3 = 0.015625, so 1.5625, and
    // EaseExponentialOut gives 1 - 2^(-10 * 0.25) = 0.823223.
    const ActionCase cases[] = {
        {"MoveTo", [](Node* n) { n->setPosition(20, 0); }, move, kX, 20, 40, 60, 100},
        {"MoveBy", [](Node* n) { n->setPosition(10, 10); },
         [] {
             return MoveBy::create(1.0f, {40, -20});
         },
         kY, 10, 5, 0, -10},
        {"ScaleTo uniform", none, [] { return ScaleTo::create(1.0f, 3.0f); }, kScaleY, 1, 1.5f, 2, 3},
        {"ScaleTo per axis", none, [] { return ScaleTo::create(1.0f, 2.0f, 0.5f); }, kScaleY, 1, 0.875f,
         0.75f, 0.5f},
        {"FadeTo", none, [] { return FadeTo::create(1.0f, 55); }, kOpacity, 255, 205, 155, 55},
        {"FadeOut", none, [] { return FadeOut::create(1.0f); }, kOpacity, 255, 191, 128, 0},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(1.0f); }, kOpacity, 0, 64,
         128, 255},
        {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1.0f, 90.0f); },
         kRotation, 10, 32.5f, 55, 100},
        {"DelayTime", [](Node* n) { n->setPosition(7, 0); }, [] { return DelayTime::create(1.0f); }, kX, 7, 7,
         7, 7},
        // Eased moves from 0 to 100: the position is 100 * ease(t).
        {"EaseIn rate 2", none, [&] { return EaseIn::create(move(), 2.0f); }, kX, 0, 6.25f, 25, 100},
        {"EaseIn rate 3", none, [&] { return EaseIn::create(move(), 3.0f); }, kX, 0, 1.5625f, 12.5f, 100},
        {"EaseInOut rate 2", none, [&] { return EaseInOut::create(move(), 2.0f); }, kX, 0, 12.5f, 50, 100},
        {"EaseExponentialOut", none, [&] { return EaseExponentialOut::create(move()); }, kX, 0, 82.3223f,
         96.875f, 100},
        // Overshoots past the end before settling on it.
        {"EaseBackOut", none, [&] { return EaseBackOut::create(move()); }, kX, 0, 81.7410f, 108.7698f, 100},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* node = addNode();
        // The start state has to be in place before the action runs, since the action measures
        // from where the node stands.
        c.setUp(node);
        node->runAction(c.make());
        EXPECT_NEAR(c.read(node), c.start, 1e-3f) << "start";
        // This step belongs to the start frame, so the property must not have moved yet. The steps
        // after it bring the counted time to 0.25, 0.5 and 1.0 s, all exact in binary, so no
        // rounding builds up in the clock.
        Director::getInstance()->step(0.25f);
        EXPECT_NEAR(c.read(node), c.start, 1e-3f) << "the frame it is run in counts no time";
        Director::getInstance()->step(0.25f);
        EXPECT_NEAR(c.read(node), c.quarter, 1e-3f) << "quarter";
        Director::getInstance()->step(0.25f);
        EXPECT_NEAR(c.read(node), c.half, 1e-3f) << "half";
        Director::getInstance()->step(0.5f);
        // No tolerance here, unlike the checks on the way: the last update has to give the end
        // value itself and not a sum that comes close to it.
        EXPECT_EQ(c.read(node), c.end) << "lands exactly on the end value";
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        // The action is gone from the node by now, so a further step must leave the property
        // alone.
        Director::getInstance()->step(0.25f);
        EXPECT_EQ(c.read(node), c.end) << "and stays there";
    }
}

TEST_F(ActionTest, AnActionFinishingMidFrameLandsOnItsEndValue)
{
    Node* node = addNode();
    // Neither 0.3 nor 0.7 has an exact float form, which makes them good at exposing an end point
    // reached by interpolation instead of being set.
    node->runAction(MoveTo::create(0.1f, {0.3f, 0.7f}));
    stepFrames(7); // 0.1167 s: past the end
    EXPECT_EQ(node->getPosition(), Vec2(0.3f, 0.7f));
}

TEST_F(ActionTest, SequenceHandsLeftOverTimeToItsNextStep)
{
    Node* node = addNode();
    node->runAction(Sequence::create({MoveBy::create(0.1f, {100, 0}), MoveBy::create(0.1f, {0, 100})}));
    stepFrames(1); // the start frame
    // The first move uses 0.1 s of this step and the remaining 0.05 s is half of the second move,
    // hence y = 50. Dropping the remainder would leave y at 0.
    Director::getInstance()->step(0.15f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3f) << "the second step got the 0.05 s left over";
    // Counted time is now 0.3 s against a total length of 0.2 s, so the surplus must neither
    // overshoot nor keep the action running.
    Director::getInstance()->step(0.15f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallAfterADelayFiresInTheFrameThatReachesIt)
{
    struct Case
    {
        // The expected frame is 1 plus the delay in frames, rounded up: 0.02 s is 1.2 frames, so
        // two frames after frame 1, which is frame 3. A delay of 0 needs no further frame and
        // fires in frame 1.
        float delay;
        int expectedFrame;
    };
    // Run before frame 1, so frame 1 counts no time: a delay of d ends d seconds after frame 1.
    for (const Case c : {Case{0.5f, 31}, Case{1.0f, 61}, Case{0.0f, 1}, Case{0.01f, 2}, Case{0.02f, 3}}) {
        SCOPED_TRACE(c.delay);
        Node* node = addNode();
        // Stays at -1 if the call is not made, which matches none of the expected frames.
        int firedAt = -1;
        // Declared outside the loop because the callback reads it by reference to note the frame
        // it fires in.
        int frame = 0;
        node->runAction(
            Sequence::create({DelayTime::create(c.delay), CallFunc::create([&] { firedAt = frame; })}));
        // 70 frames go past the latest expected one, 61, so the call is made while the locals it
        // refers to still exist.
        for (frame = 1; frame <= 70; ++frame) {
            stepFrames(1);
        }
        EXPECT_EQ(firedAt, c.expectedFrame);
    }
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestAction)
{
    Node* node = addNode();
    bool done = false;
    // The call sits behind the Spawn in a Sequence, so it marks the moment the Spawn as a whole
    // ends.
    node->runAction(
        Sequence::create({Spawn::create({MoveTo::create(1.0f, {100, 0}), FadeTo::create(0.5f, 0)}),
                          CallFunc::create([&] { done = true; })}));
    // 31 frames count 30/60 = 0.5 s: the move is half-way and the shorter fade has just finished,
    // yet the Spawn must go on.
    stepFrames(31);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(done);
    // 30 more frames bring the count to 1.0 s, the length of the move, and the call follows in
    // that same frame.
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_TRUE(done);
}

TEST_F(ActionTest, RepeatForeverRestartsCarryingTheLeftOver)
{
    Node* node = addNode();
    Action* repeat = node->runAction(RepeatForever::create(MoveBy::create(0.5f, {10, 0})));
    stepFrames(1); // the start frame
    for (int i = 1; i <= 10; ++i) {
        // The body covers 10 units in 0.5 s, so 0.2 s is worth 4. The third step crosses a lap end
        // at 0.6 s: one full lap plus 0.1 s of the next gives 12, where a restart without the
        // remainder would give 10.
        Director::getInstance()->step(0.2f);
        EXPECT_NEAR(node->getPositionX(), 4.0f * static_cast<float>(i), 1e-3f) << "after step " << i;
    }
    EXPECT_FALSE(repeat->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    // A long frame runs several laps of a body that contains a call.
    int calls = 0;
    Node* other = addNode();
    other->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})));
    stepFrames(1);
    // One step of 1.0 s holds four laps of 0.25 s, and the call at the end of each lap has to be
    // made, the last one exactly at the end of the step.
    Director::getInstance()->step(1.0f);
    EXPECT_EQ(calls, 4);
}

TEST_F(ActionTest, ARepeatForeverWhoseBodyTakesNoTimeCannotHangAFrame)
{
    // A body far below the timing tolerance finishes at once on every lap.
    LogCapture warnings(log::Level::Warning);
    Node* node = addNode();
    long long calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1e-7f), CallFunc::create([&] { ++calls; })})));
    // A body this short uses up practically none of the frame's time, so without a limit on laps
    // the repeat would go round for as good as ever inside one frame.
    stepFrames(3);
    EXPECT_GT(calls, 0);
    // The allowance is 1000 laps for each of the three frames, plus one more call per frame.
    EXPECT_LE(calls, 3 * 1000 + 3) << "bounded laps per frame";
    size_t reports = 0;
    // Only lines of the actions tag that name the repeat are counted, so an unrelated warning
    // cannot upset the result.
    for (const LogCapture::Line& line : warnings.lines()) {
        reports +=
            line.tag == "actions" && line.message.find("repeat-forever") != std::string::npos ? 1u : 0u;
    }
    EXPECT_EQ(reports, 1u) << "one line, not one per frame";

    // A real repeat keeps its pace.
    int ticks = 0;
    Node* other = addNode();
    other->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.01f), CallFunc::create([&] { ++ticks; })})));
    // 61 frames count 1 s, which is 100 laps of 0.01 s. A frame of 1/60 s holds one or two laps,
    // so the count comes out right only if the remainders are carried over.
    stepFrames(61);
    EXPECT_EQ(ticks, 100);
}

namespace {

// Who runs "delay d, then call" in frame 1.
enum class Starter
{
    BeforeTheFirstFrame,
    ATimer,
    AnAction,
    ATouchHandler,
};

// The frame in which "delay `delay`, then call" calls, when `starter` runs it in frame 1.
int frameOfTheCall(Node* node, Starter starter, float delay)
{
    int frame = 1;
    int calledIn = -1;
    // The node and delay are copied, while frame and calledIn are shared: the loop below advances
    // the one, and the call stores it in the other.
    auto run = [node, delay, &frame, &calledIn] {
        node->runAction(
            Sequence::create({DelayTime::create(delay), CallFunc::create([&] { calledIn = frame; })}));
    };
    EventListenerTouchOneByOne* listener = nullptr;
    switch (starter) {
    case Starter::BeforeTheFirstFrame:
        run();
        break;
    case Starter::ATimer:
        // A delay of 0 makes the timer due in frame 1. The callback refers to the local run, which
        // is still alive because the frames are stepped inside this function.
        node->scheduleOnce([&](float) { run(); }, 0.0f, "start");
        break;
    case Starter::AnAction:
        // An instant call, so it starts the delayed sequence while the manager is itself in the
        // middle of frame 1.
        node->runAction(CallFunc::create(run));
        break;
    case Starter::ATouchHandler:
        listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](Touch*, Event*) {
            run();
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
        // Touches arrive before the frame's step, as the run loop delivers them.
        engine::test::touchBegan(Vec2(10, 10));
        break;
    }
    // The call is made inside stepFrames(), before frame is incremented, so calledIn holds the
    // number of the frame being stepped. 40 leaves room beyond 31, the latest frame expected by
    // the test.
    for (; frame <= 40 && calledIn < 0; ++frame) {
        stepFrames(1);
    }
    // The listener's callback refers to locals of this function, so it has to leave the dispatcher
    // before the return. The touch is ended first to pair with the one begun above.
    if (listener) {
        engine::test::touchEnded(Vec2(10, 10));
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    }
    return calledIn;
}

} // namespace

TEST_F(ActionTest, AnActionRunInAFrameEndsInTheSameFrameWhoeverRunsIt)
{
    const Starter starters[] = {Starter::BeforeTheFirstFrame, Starter::ATimer, Starter::AnAction,
                                Starter::ATouchHandler};
    // Frame 1 counts no time; 0.05 s is three frames of 1/60 s after it.
    for (const auto& [delay, expected] : {std::pair{0.05f, 4}, std::pair{0.01f, 2}, std::pair{0.5f, 31}}) {
        for (const Starter starter : starters) {
            // The result must not depend on the starter: an action that was given time in frame 1,
            // or that began its count one frame late, would shift the call by a frame for that
            // starter alone.
            SCOPED_TRACE(testing::Message()
                         << "delay " << delay << ", starter " << static_cast<int>(starter));
            EXPECT_EQ(frameOfTheCall(addNode(), starter, delay), expected);
        }
    }
}

TEST_F(ActionTest, StopsByTagOneOrAll)
{
    Node* node = addNode();
    // Hands the action back so that it can be tagged inside the runAction() call.
    auto tagged = [](ActionInterval* a, int tag) {
        a->setTag(tag);
        return a;
    };
    Action* first7 = node->runAction(tagged(MoveBy::create(1.0f, {10, 0}), 7));
    node->runAction(tagged(RotateBy::create(1.0f, 10), 7));
    Action* eight = node->runAction(tagged(FadeOut::create(1.0f), 8));
    // Two actions carry tag 7; the lookup gives the one that was run first.
    EXPECT_EQ(node->getActionByTag(7), first7);

    // Stops a single action, the first match, and leaves the rotation with the same tag running.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_NE(node->getActionByTag(7), first7);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getActionByTag(8), eight);

    // The move and the rotation were stopped before any frame was stepped, so only the fade has an
    // effect, 29/60 of the way after its start frame.
    stepFrames(30);
    EXPECT_EQ(node->getPositionX(), 0.0f) << "stopped actions never ran";
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_LT(node->getOpacity(), 255);

    // The pointer is still good because the one-second fade has not finished and the manager holds
    // it.
    node->stopAction(eight);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(MoveBy::create(1.0f, {10, 0}));
    node->runAction(MoveBy::create(1.0f, {10, 0}));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionRunFromAnActionStartsInTheNextFrame)
{
    Node* node = addNode();
    node->runAction(CallFunc::create([node] { node->runAction(MoveBy::create(1.0f, {60, 0})); }));
    // The call runs the move in frame 1, which counts no time for it. Frame 2 is then its first
    // counted frame: 60 units per second times 1/60 s is 1.
    stepFrames(1);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    stepFrames(1);
    EXPECT_NEAR(node->getPositionX(), 1.0f, 1e-3f);
}

TEST_F(ActionTest, ACallMayRemoveItsTargetOrStopItsOwnSequence)
{
    struct Case
    {
        bool cleanup;
        int expectedLaterCalls;
    };
    // With clean-up the removal stops the rest of the sequence; without, it runs to its end.
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.cleanup);
        bool destroyed = false;
        auto* node = new MortalNode(&destroyed);
        scene()->addChild(node);
        node->release(); // the scene holds it now
        int later = 0;
        // The first call takes the node away from its only other holder, so during the rest of the
        // sequence the manager's reference alone keeps it alive.
        node->runAction(
            Sequence::create({CallFunc::create([node, c] { node->removeFromParentAndCleanup(c.cleanup); }),
                              CallFunc::create([&] { ++later; })}));
        // Both calls take no time, so one frame is enough to reach the second one whenever the
        // sequence is not stopped.
        stepFrames(1);
        EXPECT_EQ(later, c.expectedLaterCalls);
        EXPECT_TRUE(destroyed) << "released at the end of the frame once the manager let go";
    }

    Node* other = addNode();
    int after = 0;
    // The sequence stops itself while it is being stepped, so both the call and the move behind it
    // must be skipped.
    other->runAction(Sequence::create({CallFunc::create([other] { other->stopAllActions(); }),
                                       CallFunc::create([&] { ++after; }), MoveBy::create(1.0f, {10, 0})}));
    stepFrames(5);
    EXPECT_EQ(after, 0) << "nothing of a stopped sequence runs after the stop";
    EXPECT_EQ(other->getPositionX(), 0.0f);
}

TEST_F(ActionTest, AKeptActionRunAgainTimesLikeAFreshOne)
{
    // A sequence with a call, stopped part-way (in the frame it is run again, or frames before),
    // then run again: it starts from its beginning, and the call fires once, 0.5 s after the new
    // start frame.
    for (const bool stopInTheSameFrame : {false, true}) {
        SCOPED_TRACE(stopInTheSameFrame);
        Node* node = addNode();
        int calls = 0;
        // Keeps the sequence alive through stopAllActions(), where the manager gives up its own
        // reference.
        RefPtr<Sequence> kept(
            Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}));
        node->runAction(kept.get());
        // 19/60, about 0.32 s of the 0.5 s delay, so the stop comes before the call was due.
        stepFrames(20);
        node->stopAllActions();
        if (!stopInTheSameFrame) {
            stepFrames(3);
        }
        node->runAction(kept.get());
        // 29/60, about 0.48 s after the new start frame. Time kept from the first run would have
        // made the call well before this.
        stepFrames(30);
        EXPECT_EQ(calls, 0);
        stepFrames(1);
        EXPECT_EQ(calls, 1);
        // Long enough to show up a second call or a sequence that does not end.
        stepFrames(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(kept->getReferenceCount(), 1u) << "the manager let go of both runs";
    }

    // A repeated move, stopped and run again with a new delta, from where the node stands.
    Node* node = addNode();
    // Held separately so that its delta can be changed later, while it is still the body of the
    // repeat.
    RefPtr<MoveBy> step(MoveBy::create(0.1f, {10, 0}));
    RefPtr<RepeatForever> repeat(RepeatForever::create(step.get()));
    node->runAction(repeat.get());
    stepFrames(1);
    // 0.25 s is two and a half laps of 0.1 s, so the stop below comes in the middle of a lap.
    Director::getInstance()->step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    node->stopAllActions();
    // The next run must take up the new delta and start from (25, 0), without going back to where
    // the first run began: x stays at 25 and y reaches -25.
    step->setDelta({0, -10});
    node->runAction(repeat.get());
    stepFrames(1);
    Director::getInstance()->step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), -25.0f, 1e-3f);
}

TEST_F(ActionTest, TargetsTakingTurnsKeepTheirOwnActions)
{
    // A target whose last action ended hands its bookkeeping on: the next target to run an action
    // must get an empty list, and the first must get one of its own when it runs again.
    Node* first = addNode();
    Node* second = addNode();
    first->runAction(MoveBy::create(0.05f, {10, 0}));
    // Four counted frames are about 0.067 s, past the 0.05 s move, which leaves the first node at
    // x = 10.
    stepFrames(5);
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    // The second node runs first on purpose, so that it is the one to take over what the first has
    // left behind.
    second->runAction(MoveBy::create(1.0f, {0, 60}));
    first->runAction(MoveBy::create(1.0f, {60, 0}));
    EXPECT_EQ(first->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(second->getNumberOfRunningActions(), 1u);
    // Half a second: the first node stands at 10 + 60 * 0.5 = 40 and the second at 30. Each stays
    // at 0 on the other axis, which would not hold if they shared a list.
    stepFrames(31);
    EXPECT_NEAR(first->getPositionX(), 40.0f, 1e-3f);
    EXPECT_EQ(first->getPositionY(), 0.0f);
    EXPECT_NEAR(second->getPositionY(), 30.0f, 1e-3f);
    EXPECT_EQ(second->getPositionX(), 0.0f);
    // Stopping one node must not touch the other, which goes on to its full 60.
    first->stopAllActions();
    stepFrames(30);
    EXPECT_NEAR(first->getPositionX(), 40.0f, 1e-3f);
    EXPECT_EQ(second->getPosition(), Vec2(0, 60));
}

// An owner that reserves room for its targets' actions (the snow of each game scene) is made
// again and again in a long run: the spares its predecessors left serve it, so the pool stays
// at what is ever needed at once, with the reservation still holding (no target allocates).
TEST_F(ActionTest, ReservingForEveryNewOwnerKeepsTheSparePoolAtWhatIsNeededAtOnce)
{
    ActionManager* manager = Director::getInstance()->getActionManager();
    constexpr size_t kTargets = 300;
    for (int owner = 0; owner < 20; ++owner) {
        manager->reserveTargets(kTargets);
        ASSERT_GE(manager->getSpareTargetCount(), kTargets) << "the reservation holds";
        std::vector<Node*> nodes;
        for (size_t i = 0; i < kTargets; ++i) {
            nodes.push_back(addNode());
            nodes.back()->runAction(DelayTime::create(0.05f));
        }
        // Each of the 300 nodes has taken a spare by now, so more than 300 left would mean that
        // the pool had grown beyond this owner and one reservation.
        EXPECT_LE(manager->getSpareTargetCount(), kTargets);
        // Four counted frames outlast the 0.05 s delay, so the entries are free again before the
        // next owner reserves.
        stepFrames(5);
        for (Node* node : nodes) {
            ASSERT_EQ(node->getNumberOfRunningActions(), 0u);
            node->removeFromParent();
        }
    }
    stepFrames(1);
    // The bound is 600. A pool that grew by a reservation per owner would stand near 20 * 300 =
    // 6000.
    EXPECT_LE(manager->getSpareTargetCount(), 2 * kTargets) << "not one reservation more per owner";
}

TEST_F(ActionTest, ManagerKeepsItsTargetAlive)
{
    bool destroyed = false;
    auto* node = new MortalNode(&destroyed);
    node->runAction(DelayTime::create(0.5f));
    // One reference from new and one from the manager. After the release below, the manager's is
    // the only one left.
    EXPECT_EQ(node->getReferenceCount(), 2u);
    node->release();
    stepFrames(10);
    EXPECT_FALSE(destroyed) << "still has an action (paused: it never went on stage)";
    node->stopAllActions();
    // The stop alone is not expected to destroy the node at once; the check comes after a full
    // frame, at whose end pending releases are done.
    stepFrames(1);
    EXPECT_TRUE(destroyed);
}

TEST(Action, BadArgumentsAreRefusedOrClamped)
{
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2.0f), nullptr);
    MoveBy* negative = MoveBy::create(-1.0f, {1, 1});
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->getDuration(), 0.0f);
    // The null entry is skipped and the rest of the list is kept: 0.5 + 0.25 is exact in binary,
    // so the length can be compared without a tolerance.
    Sequence* withHole = Sequence::create({DelayTime::create(0.5f), nullptr, DelayTime::create(0.25f)});
    ASSERT_NE(withHole, nullptr);
    EXPECT_EQ(withHole->getDuration(), 0.75f);
}
