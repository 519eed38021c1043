// What happened in each frame of a --frame-times run, as marks on the frame-time records, so
// that the late frames can be told apart by what they held: a drop, a clearing wave, a popup
// opening, the end of a game, a continue, a restart, a new deal, a scene change.
//
// It is the game scene's observer and passes every call on to the next watcher (the trace, when
// there is one). A call comes while the frame it belongs to is being made: during the update, or
// from a touch after the previous frame's present, which the next present shows. What the scene
// does not report (a popup that appeared, a wave running, a new scene) is looked at once a frame
// has been presented and marked on that frame.
#pragma once

#include "gameplay/GamePlayObserver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class FrameTimeRecorder;
}

class FrameMarks : public GamePlayObserver
{
public:
    // Bit i is named by names()[i] in the file.
    enum Mark : uint32_t
    {
        kDrop = 1u << 0,
        kWave = 1u << 1, // a clearing wave runs in the frame (or ended in it)
        kPopupOpened = 1u << 2, // a popup appeared in the frame
        kPopupUp = 1u << 3, // a popup is on show
        kGameOver = 1u << 4,
        kContinue = 1u << 5,
        kRestart = 1u << 6,
        kDeal = 1u << 7, // a new set in the tray, or a saved one put back
        kScene = 1u << 8, // another scene came on stage
    };
    static std::vector<std::string> names();

    // Both must outlive the marks; `next` may be nullptr.
    FrameMarks(engine::FrameTimeRecorder& recorder, GamePlayObserver* next);

    // After a frame was presented: the popup on show (compared only, never dereferenced; nullptr
    // for none), whether a wave is running, whether the scene on stage changed since the last call.
    void frameShown(const void* popup, bool clearing, bool sceneChanged);

    void onOffer(const std::vector<OfferedBlock>& blocks, bool restored) override;
    void onDrop(const DropReport& drop) override;
    void onCleared(const std::vector<BoardCell>& cells) override;
    void onGameOver(const std::vector<OfferedBlock>& blocks) override;
    void onContinue(const std::vector<BoardCell>& freed) override;
    void onRestart() override;

private:
    engine::FrameTimeRecorder& _recorder;
    GamePlayObserver* _next;
    const void* _popup = nullptr;
};
