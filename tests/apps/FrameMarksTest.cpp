// What the frame-time marks of --frame-times say about a frame, and that the game's watcher
// behind them still hears everything.
#include "FrameMarks.h"

#include "engine/run/FrameTimeRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HeardCalls : public GamePlayObserver
{
public:
    void onOffer(const std::vector<OfferedBlock>&, bool restored) override
    {
        calls.push_back(restored ? "restore" : "offer");
    }
    void onDrop(const DropReport& drop) override { calls.push_back("drop " + std::to_string(drop.points)); }
    void onCleared(const std::vector<BoardCell>& cells) override
    {
        calls.push_back("cleared " + std::to_string(cells.size()));
    }
    void onGameOver(const std::vector<OfferedBlock>&) override { calls.push_back("gameover"); }
    void onContinue(const std::vector<BoardCell>&) override { calls.push_back("continue"); }
    void onRestart() override { calls.push_back("restart"); }

    std::vector<std::string> calls;
};

TEST(FrameMarks, MarkEachFrameWithWhatHappenedInItAndPassEveryCallOn)
{
    engine::FrameTimeRecorder recorder(16);
    HeardCalls trace;
    FrameMarks marks(recorder, &trace);
    double now = 0.0;
    const auto frameEnds = [&] {
        now += 1.0 / 60.0;
        recorder.frameEnded(now, 0.0);
    };
    const int popup = 0;
    const int otherPopup = 0;

    frameEnds(); // opens the run
    // Frame 0: a drop from the player's touch (after the last present) deals a new set and
    // starts a wave; once presented, the wave is running.
    DropReport drop;
    drop.points = 12;
    marks.onDrop(drop);
    marks.onOffer({}, false);
    frameEnds();
    marks.frameShown(nullptr, true, false);
    // Frame 1: the wave ends in the update; the game is over; the end-game popup is up.
    marks.onCleared({{1, 2}, {3, 4}});
    marks.onGameOver({});
    frameEnds();
    marks.frameShown(&popup, false, false);
    // Frame 2: the same popup still up.
    frameEnds();
    marks.frameShown(&popup, false, false);
    // Frame 3: continue pressed, another popup on show at once; frame 4: none, a restart and
    // a new scene.
    marks.onContinue({});
    frameEnds();
    marks.frameShown(&otherPopup, false, false);
    marks.onRestart();
    frameEnds();
    marks.frameShown(nullptr, false, true);

    const std::vector<uint32_t> expected = {
        FrameMarks::kDrop | FrameMarks::kDeal | FrameMarks::kWave,
        FrameMarks::kWave | FrameMarks::kGameOver | FrameMarks::kPopupOpened | FrameMarks::kPopupUp,
        FrameMarks::kPopupUp,
        FrameMarks::kContinue | FrameMarks::kPopupOpened | FrameMarks::kPopupUp,
        FrameMarks::kRestart | FrameMarks::kScene,
    };
    ASSERT_EQ(recorder.records().size(), expected.size());
    for (size_t frame = 0; frame < expected.size(); ++frame) {
        EXPECT_EQ(recorder.records()[frame].marks, expected[frame]) << "frame " << frame;
    }
    EXPECT_EQ(trace.calls,
              (std::vector<std::string>{"drop 12", "offer", "cleared 2", "gameover", "continue", "restart"}));

    // Every bit has its name in the file, in order.
    const std::vector<std::string> names = FrameMarks::names();
    ASSERT_EQ(names.size(), 9u);
    EXPECT_EQ(names[0], "drop");
    EXPECT_EQ(uint32_t{1} << 8, static_cast<uint32_t>(FrameMarks::kScene));
    EXPECT_EQ(names[8], "scene");
}

TEST(FrameMarks, WorkWithoutAWatcherBehindThem)
{
    engine::FrameTimeRecorder recorder(4);
    FrameMarks marks(recorder, nullptr);
    recorder.frameEnded(0.0, 0.0);
    marks.onDrop({});
    marks.onRestart();
    recorder.frameEnded(0.02, 0.0);
    ASSERT_EQ(recorder.records().size(), 1u);
    EXPECT_EQ(recorder.records()[0].marks, FrameMarks::kDrop | FrameMarks::kRestart);
}

} // namespace
