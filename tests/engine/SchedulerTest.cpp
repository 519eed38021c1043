/*
 * Steps a scheduler by hand with chosen time steps and checks which callbacks ran, how often and
 * in what order. The callbacks leave counts or names behind, which each test compares after
 * `update`. One update is expected to run functions queued from other threads first, then
 * per-frame updates by rising priority, then timers. A timer is identified by its key and target
 * together, while a pause applies to everything a target has scheduled. The last test goes through
 * a node and whole engine frames instead of a bare scheduler.
 */
#include "engine/scene/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::stepFrames;

namespace {

// Adds nothing to the engine fixture; it gives the tests that need a running scene a suite name of
// their own.
class NodeScheduling : public EngineFixture
{
};

// A bare scheduler stepped by hand; any address serves as a target.
class SchedulerTest : public ::testing::Test
{
protected:
    // Frame numbers (1-based) at which `fired` grew.
    std::vector<int> framesFired(int frames, float dt, const int& fired)
    {
        std::vector<int> result;
        for (int frame = 1; frame <= frames; ++frame) {
            // `fired` is a reference to the counter the callback raises, so reading it before and
            // after `update` gives the calls made in that frame. A frame with three calls is
            // listed three times, and one with none is left out.
            const int before = fired;
            scheduler.update(dt);
            for (int i = before; i < fired; ++i) {
                result.push_back(frame);
            }
        }
        return result;
    }

    Scheduler scheduler;
    // These two serve as distinct addresses; their values are not read.
    int target = 0;
    int otherTarget = 0;
};

} // namespace

TEST_F(SchedulerTest, FiresEachTimeAWholeIntervalHasAccumulated)
{
    struct Case
    {
        float interval;
        float dt;
        int frames;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0.5f, 1.0f / 60.0f, 95, {30, 60, 90}},
        {1.0f, 1.0f / 60.0f, 125, {60, 120}},
        {0.0f, 0.25f, 3, {1, 2, 3}},
        // A frame that spans several intervals fires several times and keeps the remainder.
        {0.1f, 0.35f, 2, {1, 1, 1, 2, 2, 2, 2}},
    };
    // With an interval of 0.5 and 60 frames a second the call is due in frame 30, even if the
    // float sum of thirty steps falls a hair short. In the last case frame 1 makes three calls
    // from 0.35 and keeps 0.05, so frame 2 has 0.40 and makes four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        // A new scheduler for each case keeps the timers and remainders of the case before out of
        // it.
        Scheduler local;
        int fired = 0;
        local.schedule([&](float) { ++fired; }, &target, c.interval, false, "tick");
        std::vector<int> frames;
        for (int frame = 1; frame <= c.frames; ++frame) {
            const int before = fired;
            local.update(c.dt);
            for (int i = before; i < fired; ++i) {
                frames.push_back(frame);
            }
        }
        EXPECT_EQ(frames, c.expected);
    }
}

TEST_F(SchedulerTest, ATinyIntervalCannotHangAFrameAndARealOneKeepsItsPace)
{
    // One frame of 1/60 s holds about 16,667 intervals of 1e-6 and over 16 million of 1e-9, so
    // firing them all would stall the frame.
    for (const float interval : {1e-6f, 5e-7f, 1e-9f}) {
        SCOPED_TRACE(interval);
        Scheduler local;
        // Capturing starts before the timer is scheduled, so a warning counts whether it comes
        // from `schedule` or from `update`.
        engine::test::LogCapture warnings(log::Level::Warning);
        long long fired = 0;
        local.schedule([&](float) { ++fired; }, &target, interval, false, "tiny");
        for (int frame = 0; frame < 3; ++frame) {
            local.update(1.0f / 60.0f);
        }
        EXPECT_GT(fired, 0);
        EXPECT_LE(fired, 3 * 1000) << "bounded laps per frame";
        size_t reports = 0;
        for (const auto& line : warnings.lines()) {
            // Matching the tag and the key keeps unrelated warnings out of the count.
            reports += line.tag == "scheduler" && line.message.find("tiny") != std::string::npos ? 1u : 0u;
        }
        EXPECT_EQ(reports, 1u) << "one line, not one per frame";
        const long long before = fired;
        // A step of zero also shows that the laps cut off by the bound are not made up later.
        local.update(0.0f);
        EXPECT_EQ(fired, before) << "no time, no lap";
    }
    // The snow's repeat: 100 laps a second, at the real frame rate and in long frames.
    for (const float dt : {1.0f / 60.0f, 0.1f}) {
        Scheduler local;
        int fired = 0;
        local.schedule([&](float) { ++fired; }, &target, 0.01f, false, "snow");
        // Two seconds are 120 frames of 1/60 or 20 frames of 0.1. Rounding matters because the
        // float quotient may land just under the whole number, and a plain cast would then lose a
        // frame.
        for (int frame = 0; frame < static_cast<int>(std::lround(2.0f / dt)); ++frame) {
            local.update(dt);
        }
        EXPECT_NEAR(fired, 200, 1) << dt;
    }
}

TEST_F(SchedulerTest, ReschedulingAKeyReplacesIt)
{
    int first = 0;
    int second = 0;
    scheduler.schedule([&](float) { ++first; }, &target, 1.0f, false, "check");
    // Three quarters of the first interval pass before the key is replaced. Were that time carried
    // over, the new timer of 0.5 would fire in the first frame below and not in the second.
    scheduler.update(0.75f);
    scheduler.schedule([&](float) { ++second; }, &target, 0.5f, false, "check");
    EXPECT_EQ(framesFired(4, 0.25f, second), (std::vector<int>{2, 4})) << "timing restarts";
    EXPECT_EQ(first, 0);

    // The same key under another target is another timer.
    int other = 0;
    scheduler.schedule([&](float) { ++other; }, &otherTarget, 0.5f, false, "check");
    scheduler.unschedule("check", &target);
    EXPECT_FALSE(scheduler.isScheduled("check", &target));
    EXPECT_TRUE(scheduler.isScheduled("check", &otherTarget));
    // Half a second is a full interval for both timers, so `second` staying at 2 shows that its
    // timer is gone, and `other` shows that the removal was limited to one target.
    scheduler.update(0.5f);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(SchedulerTest, AKeyedOnceCallIsNotAddedTwiceWhilePending)
{
    std::vector<std::string> calls;
    scheduler.scheduleOnce([&](float) { calls.push_back("first"); }, &target, 0.5f, false,
                           "delayShowPopupEndGame");
    scheduler.update(0.25f);
    scheduler.scheduleOnce([&](float) { calls.push_back("second"); }, &target, 0.1f, false,
                           "delayShowPopupEndGame");
    // The clock is now at 0.45. A second call with its delay of 0.1 would have been due by now,
    // while the first still needs 0.05.
    scheduler.update(0.2f);
    EXPECT_TRUE(calls.empty()) << "the second did not replace the first";
    scheduler.update(0.05f);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    scheduler.update(1.0f);
    EXPECT_EQ(calls.size(), 1u) << "once only";
    EXPECT_FALSE(scheduler.isScheduled("delayShowPopupEndGame", &target));

    scheduler.scheduleOnce([&](float) { calls.push_back("again"); }, &target, 0.0f, false,
                           "delayShowPopupEndGame");
    // A once-call with no delay runs even in an update of zero length, unlike the tiny repeating
    // timer above.
    scheduler.update(0.0f);
    EXPECT_EQ(calls.back(), "again") << "after it ran, the key is free again";
}

TEST_F(SchedulerTest, CallbacksMayScheduleAndUnscheduleDuringAnUpdate)
{
    std::vector<std::string> calls;
    // Unschedules itself after the second call.
    int selfCount = 0;
    scheduler.schedule(
        [&](float) {
            // The second call comes in the second update, so "self" appears in two lists and is
            // missing from the third.
            calls.push_back("self");
            if (++selfCount == 2) {
                scheduler.unschedule("self", &target);
            }
        },
        &target, 0.0f, false, "self");
    // Schedules a new key on another target and replaces its own callback.
    scheduler.schedule(
        [&](float) {
            calls.push_back("spawner");
            // The new timer has no interval and would run at once if additions joined the pass in
            // progress; the first list below shows that they do not.
            scheduler.schedule([&](float) { calls.push_back("spawned"); }, &otherTarget, 0.0f, false,
                               "spawned");
            scheduler.schedule([&](float) { calls.push_back("replaced"); }, &target, 0.0f, false, "spawner");
        },
        &target, 0.0f, false, "spawner");
    // A once-call that schedules itself again.
    scheduler.scheduleOnce(
        [&](float) {
            // A pending key refuses another once-call, so this works because the key is already
            // free while its own callback runs.
            calls.push_back("once");
            scheduler.scheduleOnce([&](float) { calls.push_back("once again"); }, &otherTarget, 0.0f, false,
                                   "once");
        },
        &otherTarget, 0.0f, false, "once");

    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "spawner", "once"}))
        << "additions wait for the next update";
    calls.clear();
    scheduler.update(0.1f);
    // "replaced" comes before "spawned" although it was scheduled after it: the replacement runs
    // where the old callback stood.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "replaced", "spawned", "once again"}));
    calls.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"replaced", "spawned"}));
}

TEST_F(SchedulerTest, PerFrameUpdatesRunBeforeTimersLowestPriorityFirst)
{
    std::vector<std::string> calls;
    // The timer is scheduled before the per-frame updates so that its last place in the list
    // cannot come from the order of the calls.
    scheduler.schedule([&](float) { calls.push_back("timer"); }, &target, 0.0f, false, "timer");
    int a = 0, b = 0, c = 0, d = 0;
    scheduler.scheduleUpdate(&a, 5, false, [&](float) { calls.push_back("p5"); });
    scheduler.scheduleUpdate(&b, -1, false, [&](float) { calls.push_back("p-1"); });
    scheduler.scheduleUpdate(&c, 0, false, [&](float) { calls.push_back("p0 first"); });
    scheduler.scheduleUpdate(&d, 0, false, [&](float) { calls.push_back("p0 second"); });
    scheduler.update(0.1f);
    // Equal priorities run in the order they were scheduled, which is why the two at 0 carry
    // different names.
    EXPECT_EQ(calls, (std::vector<std::string>{"p-1", "p0 first", "p0 second", "p5", "timer"}));

    calls.clear();
    scheduler.unscheduleUpdate(&c);
    scheduler.pauseTarget(&d);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"p-1", "p5", "timer"}));
    scheduler.resumeTarget(&d);
    calls.clear();
    scheduler.update(0.1f);
    // After the pause the second update at 0 is back between -1 and 5, so resuming does not move
    // it to the end.
    EXPECT_EQ(calls, (std::vector<std::string>{"p-1", "p0 second", "p5", "timer"}));
}

TEST_F(SchedulerTest, UpdatesAndPausesThatEndedLeaveNothingBehindForTheNextTarget)
{
    // Ended updates and pauses are reused for later targets: each later target must run its own
    // callback, at its own priority, and be paused exactly when it was paused itself.
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    // The third argument schedules it paused, which leaves both an update and a pause to be
    // cleaned up below.
    scheduler.scheduleUpdate(&a, 0, true, [&](float) { calls.push_back("a"); });
    scheduler.scheduleUpdate(&b, 0, false, [&](float) { calls.push_back("b"); });
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    scheduler.unscheduleAllForTarget(&a); // its update and its pause end
    scheduler.unscheduleUpdate(&b);
    scheduler.update(0.1f);

    calls.clear();
    // The later priorities run against the order of the calls. If a reused entry kept its old 0,
    // "c" would come first; if the old pause stayed, "a again" would be missing.
    scheduler.scheduleUpdate(&c, 1, false, [&](float) { calls.push_back("c"); });
    scheduler.scheduleUpdate(&a, -1, false, [&](float) { calls.push_back("a again"); });
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a again", "c"}));
    EXPECT_FALSE(scheduler.isTargetPaused(&a));

    scheduler.pauseTarget(&c);
    scheduler.resumeTarget(&c);
    // Nothing is scheduled for `b` at this point. The pause must still hold for the update added
    // next, although that one is not asked to start paused.
    scheduler.pauseTarget(&b);
    calls.clear();
    scheduler.scheduleUpdate(&b, 0, false, [&](float) { calls.push_back("b again"); });
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a again", "c"})) << "b is still paused";
    EXPECT_FALSE(scheduler.isTargetPaused(&c));
    scheduler.resumeTarget(&b);
    calls.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a again", "b again", "c"}));
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirTimersWithoutAdvancing)
{
    int fired = 0;
    scheduler.schedule([&](float) { ++fired; }, &target, 0.5f, false, "t");
    scheduler.update(0.25f);
    scheduler.pauseTarget(&target);
    EXPECT_TRUE(scheduler.isTargetPaused(&target));
    // Ten seconds would be twenty intervals. None is made up after the pause, and the 0.25
    // gathered before it still counts: 0.25 + 0.25 reaches 0.5.
    scheduler.update(10.0f);
    EXPECT_EQ(fired, 0);
    scheduler.resumeTarget(&target);
    scheduler.update(0.25f);
    EXPECT_EQ(fired, 1) << "resumed where it stopped";

    // Scheduled paused: waits until resumed.
    int waiting = 0;
    scheduler.schedule([&](float) { ++waiting; }, &otherTarget, 0.0f, true, "w");
    scheduler.update(0.1f);
    EXPECT_EQ(waiting, 0);
    scheduler.resumeTarget(&otherTarget);
    scheduler.update(0.1f);
    EXPECT_EQ(waiting, 1);

    scheduler.unscheduleAllForTarget(&target);
    EXPECT_FALSE(scheduler.isScheduled("t", &target));
}

TEST_F(SchedulerTest, FunctionsQueuedFromOtherThreadsRunFirstInTheNextUpdate)
{
    std::vector<std::string> calls;
    scheduler.scheduleUpdate(&target, 0, false, [&](float) { calls.push_back("update"); });
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // `i` is captured by value because the function runs after the loop has ended, while
            // `calls` lives on in the test.
            scheduler.runOnMainThread([&calls, i] { calls.push_back("task " + std::to_string(i)); });
        }
    });
    // Joining first fixes the order of the three tasks and means that `calls` is touched by this
    // thread alone.
    worker.join();
    EXPECT_TRUE(calls.empty()) << "nothing runs before the update";
    scheduler.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"task 0", "task 1", "task 2", "update"}));
}

TEST_F(NodeScheduling, OnceCallMadeOffStageWaitsForTheStage)
{
    Node* node = Node::create();
    // The node spends 30 frames without a parent, so the test holds a reference of its own and
    // gives it back at the end.
    node->retain();
    int onceCalls = 0;
    node->scheduleOnce([&](float) { ++onceCalls; }, 0.1f, "once");
    EXPECT_TRUE(node->getScheduler()->isTargetPaused(node));
    // Thirty frames are 0.5 s, five times the delay, so the call would have come if time off stage
    // counted.
    stepFrames(30);
    EXPECT_EQ(onceCalls, 0);
    EXPECT_TRUE(node->isScheduled("once"));

    scene()->addChild(node);
    stepFrames(6); // 0.1 s on stage
    EXPECT_EQ(onceCalls, 1);
    node->release();
}
