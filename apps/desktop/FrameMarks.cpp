/*
 * Turns game events and what is on show after a present into bit marks on the frame-time recorder.
 * Each observer call sets its mark first and then goes on unchanged to the next watcher, if there
 * is one.
 */
#include "FrameMarks.h"

#include "engine/run/FrameTimeRecorder.h"

std::vector<std::string> FrameMarks::names()
{
    // The position in this list is the bit number: "deal" is entry 7 and kDeal is 1 << 7, so a new
    // mark needs its name at the matching place.
    return {"drop", "wave", "popup-opened", "popup-up", "gameover", "continue", "restart", "deal", "scene"};
}

FrameMarks::FrameMarks(engine::FrameTimeRecorder& recorder, GamePlayObserver* next)
    : _recorder(recorder), _next(next)
{
}

void FrameMarks::frameShown(const void* popup, bool clearing, bool sceneChanged)
{
    uint32_t marks = 0;
    if (popup != nullptr) {
        marks |= kPopupUp;
        // Opened means a different pointer from the last frame's: none, A, A, B marks the second
        // and fourth frames.
        marks |= popup != _popup ? kPopupOpened : 0u;
    }
    marks |= clearing ? kWave : 0u;
    marks |= sceneChanged ? kScene : 0u;
    _popup = popup;
    _recorder.markEnded(marks);
}

void FrameMarks::onOffer(const std::vector<OfferedBlock>& blocks, bool restored)
{
    _recorder.mark(kDeal);
    if (_next != nullptr) {
        _next->onOffer(blocks, restored);
    }
}

void FrameMarks::onDrop(const DropReport& drop)
{
    _recorder.mark(kDrop);
    if (_next != nullptr) {
        _next->onDrop(drop);
    }
}

void FrameMarks::onCleared(const std::vector<BoardCell>& cells)
{
    _recorder.mark(kWave);
    if (_next != nullptr) {
        _next->onCleared(cells);
    }
}

void FrameMarks::onGameOver(const std::vector<OfferedBlock>& blocks)
{
    _recorder.mark(kGameOver);
    if (_next != nullptr) {
        _next->onGameOver(blocks);
    }
}

void FrameMarks::onContinue(const std::vector<BoardCell>& freed)
{
    _recorder.mark(kContinue);
    if (_next != nullptr) {
        _next->onContinue(freed);
    }
}

void FrameMarks::onRestart()
{
    _recorder.mark(kRestart);
    if (_next != nullptr) {
        _next->onRestart();
    }
}
