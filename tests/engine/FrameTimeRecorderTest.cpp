// The frame-time recorder of --frame-times: records from a stepped clock, marks on the right
// frame, a buffer that never grows in a frame, the summary's percentiles and late count, the file.
#include "engine/run/FrameTimeRecorder.h"

#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace engine::test {
namespace {

// A run loop's clock stepped by hand: each frame sleeps off what its interval leaves, then works
// (the update, the draw) and ends with its present.
class SteppedLoop
{
public:
    explicit SteppedLoop(FrameTimeRecorder& recorder) : _recorder(recorder) {}

    void frame(double intervalMs, double workMs, double cpuMs = 0.0)
    {
        _recorder.slept((intervalMs - workMs) / 1000.0);
        _now += intervalMs / 1000.0;
        _cpu += cpuMs / 1000.0;
        _recorder.frameEnded(_now, _cpu);
    }
    // Time passes with no frame end (work or a sleep the caller accounts for itself).
    void advance(double seconds, double cpuSeconds = 0.0)
    {
        _now += seconds;
        _cpu += cpuSeconds;
    }
    double now() const { return _now; }
    double cpu() const { return _cpu; }

private:
    FrameTimeRecorder& _recorder;
    double _now = 100.0;
    double _cpu = 3.0;
};

TEST(FrameTimeRecorder, RecordsPresentToPresentWithTheWorkAndTheCpuAndMarksTheRightFrame)
{
    FrameTimeRecorder recorder(16);
    SteppedLoop loop(recorder);
    recorder.mark(1u); // before the first end: that frame opens the run and has no record
    loop.frame(16.0, 4.0, 1.0);
    EXPECT_TRUE(recorder.records().empty());
    recorder.markEnded(2u); // no record to mark yet

    recorder.mark(4u); // the frame being made
    loop.frame(17.0, 5.0, 2.0);
    recorder.markEnded(8u); // seen once it was presented
    loop.frame(31.0, 31.0, 19.0); // too slow to sleep

    const auto& records = recorder.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].intervalMs, 17.0, 1e-3);
    EXPECT_NEAR(records[0].workMs, 5.0, 1e-3);
    EXPECT_NEAR(records[0].cpuMs, 2.0, 1e-3);
    EXPECT_EQ(records[0].marks, 4u | 8u);
    EXPECT_NEAR(records[1].intervalMs, 31.0, 1e-3);
    EXPECT_NEAR(records[1].workMs, 31.0, 1e-3);
    EXPECT_NEAR(records[1].cpuMs, 19.0, 1e-3);
    EXPECT_EQ(records[1].marks, 0u); // marks never carry over to the next frame

    // A pause the loop does not time (a window in the background) makes no long frame, and
    // what was marked before it is dropped.
    recorder.mark(16u);
    recorder.restart();
    loop.frame(1000.0, 0.0);
    loop.frame(16.0, 6.0, 1.0);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_NEAR(records[2].intervalMs, 16.0, 1e-3);
    EXPECT_NEAR(records[2].workMs, 6.0, 1e-3);
    EXPECT_EQ(records[2].marks, 0u);
}

// Frames with nothing new to present end at once; the loop's after-frame work (the built-in
// player choosing its move) and a sleep follow before the next frame's time. The screen shows
// each until then, so a present that follows one is not a frame late.
TEST(FrameTimeRecorder, AFrameWithNothingToPresentLastsUntilTheNextFramesTime)
{
    FrameTimeRecorder recorder(16);
    SteppedLoop loop(recorder);
    loop.frame(16.7, 2.0); // opens the run
    for (int still = 0; still < 2; ++still) {
        loop.frame(0.1, 0.1, 0.1); // stepped, nothing to present...
        loop.advance(1.0 / 1000.0, 1.0 / 1000.0); // ...the after-frame work...
        loop.advance(15.6 / 1000.0); // ...and the sleep to the next frame's time
        recorder.stayedOnScreenUntil(loop.now(), loop.cpu(), 15.6 / 1000.0);
    }
    loop.frame(16.7, 2.5); // a present again: its work, then the sleep up to its time
    const auto& records = recorder.records();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) {
        EXPECT_NEAR(record.intervalMs, 16.7, 1e-3);
    }
    EXPECT_NEAR(records[0].workMs, 1.1, 1e-3);
    EXPECT_NEAR(records[1].cpuMs, 1.1, 1e-3);
    EXPECT_NEAR(records[2].workMs, 2.5, 1e-3);
}

TEST(FrameTimeRecorder, AFullBufferCountsTheFramesItCannotKeepAndNeverGrows)
{
    FrameTimeRecorder recorder(3);
    const FrameTimeRecorder::Record* const buffer = recorder.records().data();
    ASSERT_NE(buffer, nullptr) << "reserved up front";
    SteppedLoop loop(recorder);
    for (int frame = 0; frame < 10; ++frame) {
        loop.frame(16.0, 2.0);
    }
    EXPECT_EQ(recorder.records().size(), 3u);
    EXPECT_EQ(recorder.records().capacity(), 3u);
    EXPECT_EQ(recorder.records().data(), buffer); // never moved: no allocation after the start
    EXPECT_EQ(recorder.lost(), 6u); // ten ends, nine frames, three kept
    recorder.markEnded(1u); // the last frame was not kept: the kept ones stay as they were
    EXPECT_EQ(recorder.records().back().marks, 0u);
}

TEST(FrameTimeRecorder, PercentilesAreNearestRank)
{
    struct Case
    {
        std::vector<double> values;
        double fraction;
        double expected;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) {
        hundred.push_back(i);
    }
    const Case cases[] = {
        {hundred, 0.5, 50.0}, {hundred, 0.99, 99.0},  {hundred, 1.0, 100.0}, {hundred, 0.0, 1.0},
        {{7.0}, 0.99, 7.0},   {{2.0, 1.0}, 0.5, 1.0}, {{}, 0.5, 0.0},        {{3.0, 9.0, 1.0}, 2.0, 9.0},
    };
    for (const Case& c : cases) {
        std::vector<double> values = c.values;
        EXPECT_DOUBLE_EQ(FrameTimeRecorder::percentile(values, c.fraction), c.expected)
            << c.values.size() << " values at " << c.fraction;
    }
}

TEST(FrameTimeRecorder, TheSummaryLeavesOutTheStartAndCountsTheLateFrames)
{
    FrameTimeRecorder recorder(256);
    SteppedLoop loop(recorder);
    loop.frame(16.0, 3.0);
    loop.frame(80.0, 80.0); // the start: shaders compile
    // 100 frames after it: 97 on time, two a little over the budget, one far over.
    for (int frame = 0; frame < 100; ++frame) {
        const double late = frame == 40 ? 40.0 : (frame == 10 || frame == 70 ? 16.9 : 0.0);
        loop.frame(late > 0.0 ? late : 16.0, late > 0.0 ? late : 3.0);
    }
    constexpr double kBudgetMs = 1000.0 / 60.0;
    const FrameTimeRecorder::Summary all = recorder.summarize(kBudgetMs, 0);
    EXPECT_EQ(all.frames, 101u);
    EXPECT_NEAR(all.interval.max, 80.0, 1e-3);
    EXPECT_EQ(all.late, 4u);

    const FrameTimeRecorder::Summary played = recorder.summarize(kBudgetMs, 1);
    EXPECT_EQ(played.frames, 100u);
    EXPECT_NEAR(played.interval.median, 16.0, 1e-3);
    EXPECT_NEAR(played.interval.p99, 16.9, 1e-3);
    EXPECT_NEAR(played.interval.max, 40.0, 1e-3);
    EXPECT_NEAR(played.work.median, 3.0, 1e-3);
    EXPECT_NEAR(played.work.p99, 16.9, 1e-3);
    EXPECT_NEAR(played.work.max, 40.0, 1e-3);
    EXPECT_EQ(played.late, 3u);
    EXPECT_EQ(recorder.summarize(17.0, 1).late, 1u);
    EXPECT_EQ(recorder.summarize(kBudgetMs, 500).frames, 0u);
}

TEST(FrameTimeRecorder, WritesOneLinePerFrameWithItsMarksAndSaysWhenItCannot)
{
    TempDataDir data;
    FrameTimeRecorder recorder(8);
    SteppedLoop loop(recorder);
    loop.frame(16.0, 2.0);
    recorder.mark(0x5u);
    loop.frame(16.5, 2.5, 1.25);
    ASSERT_TRUE(recorder.writeTo(data.file("times.txt"), {"drop", "wave", "popup"}));
    std::ifstream file(data.file("times.txt"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(),
              "vexel-frame-times 1\nmarks drop wave popup\nframes 1 lost 0\n16.500 2.500 1.250 5\n");

    LogCapture log;
    EXPECT_FALSE(recorder.writeTo(data.file("no/such/folder/times.txt"), {}));
    EXPECT_TRUE(log.contains("frames", "no/such/folder/times.txt")) << "one line naming the file";
}

} // namespace
} // namespace engine::test
