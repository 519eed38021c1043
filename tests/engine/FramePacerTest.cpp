#include "engine/run/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::FramePacer;

constexpr double kInterval = 1.0 / 60.0;
// How late the fake sleep wakes, as a real one does by a little.
constexpr double kWakeLate = 0.0002;

// A clock that only moves when the loop below works or the pacer sleeps.
struct FakeTime
{
    double now = 100.0;

    FramePacer::TimeSource source()
    {
        return {[this] { return now; }, [this](double until) { now = std::max(now, until) + kWakeLate; }};
    }
};

struct Frame
{
    double work = 0.0; // from the frame's start to its present
    bool draws = true; // a still frame presents nothing
};

// Runs the loop the way the window's run loop does and returns the times of the presents.
std::vector<double> presentTimes(FramePacer& pacer, FakeTime& time, const std::vector<Frame>& frames,
                                 std::vector<double>* frameStarts = nullptr)
{
    std::vector<double> presents;
    for (const Frame& frame : frames) {
        if (frameStarts) {
            frameStarts->push_back(time.now);
        }
        time.now += frame.work;
        if (frame.draws) {
            pacer.beforePresent();
            presents.push_back(time.now);
            pacer.presented();
        }
        pacer.beforeNextFrame(frame.draws);
    }
    return presents;
}

std::vector<double> gaps(const std::vector<double>& times)
{
    std::vector<double> out;
    for (size_t i = 1; i < times.size(); ++i) {
        out.push_back(times[i] - times[i - 1]);
    }
    return out;
}

TEST(FramePacer, FramesOfAnyWorkWithinTheBudgetReachTheScreenOneIntervalApart)
{
    FakeTime time;
    FramePacer pacer(time.source());
    pacer.start(kInterval, false);
    std::vector<Frame> frames;
    for (const double work : {0.002, 0.009, 0.001, 0.012, 0.003, 0.0135, 0.002, 0.002}) {
        for (int i = 0; i < 40; ++i) {
            frames.push_back({work});
        }
    }
    const std::vector<double> presents = presentTimes(pacer, time, frames);
    for (const double gap : gaps(presents)) {
        EXPECT_NEAR(gap, kInterval, 2 * kWakeLate);
    }
}

TEST(FramePacer, AFrameThatRanLongIsNotCaughtUpWithABurst)
{
    FakeTime time;
    FramePacer pacer(time.source());
    pacer.start(kInterval, false);
    std::vector<Frame> frames(30, Frame{0.003});
    frames.push_back({0.045});
    frames.insert(frames.end(), 30, Frame{0.003});
    const std::vector<double> all = gaps(presentTimes(pacer, time, frames));
    for (const double gap : all) {
        EXPECT_GT(gap, kInterval - 2 * kWakeLate);
    }
    // After the long one the frames keep the interval again.
    for (size_t i = all.size() - 20; i < all.size(); ++i) {
        EXPECT_NEAR(all[i], kInterval, 2 * kWakeLate);
    }
}

TEST(FramePacer, StillFramesKeepTheirPlaceOnTheSchedule)
{
    FakeTime time;
    FramePacer pacer(time.source());
    pacer.start(kInterval, false);
    std::vector<Frame> frames(10, Frame{0.002});
    frames.insert(frames.end(), 7, Frame{0.0005, false});
    frames.insert(frames.end(), 10, Frame{0.002});
    const std::vector<double> presents = presentTimes(pacer, time, frames);
    ASSERT_EQ(presents.size(), 20u);
    EXPECT_NEAR(presents[10] - presents[9], 8 * kInterval, 3 * kWakeLate);
    EXPECT_NEAR(presents[19] - presents[10], 9 * kInterval, 3 * kWakeLate);
}

TEST(FramePacer, WhereTheDisplayPacesAFrameIsOnlyToppedUpToItsInterval)
{
    FakeTime time;
    FramePacer pacer(time.source());
    pacer.start(kInterval, true);
    double slept = 0.0;
    time.now += 0.004;
    EXPECT_EQ(pacer.beforePresent(), 0.0);
    pacer.presented();
    slept = pacer.beforeNextFrame(true);
    EXPECT_NEAR(slept, kInterval - 0.004, 2 * kWakeLate);
    // A present that waited for the screen leaves nothing to top up.
    time.now += kInterval;
    EXPECT_EQ(pacer.beforePresent(), 0.0);
    pacer.presented();
    EXPECT_EQ(pacer.beforeNextFrame(true), 0.0);
}

} // namespace
