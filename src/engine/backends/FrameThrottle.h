// Keeps the GL driver at most one frame behind the game. Nothing else waits for it off screen
// (no swap, no vsync), and Mesa would otherwise queue every frame's commands and buffers, so a
// long headless run grew by a few hundred kilobytes a frame and its exit waited for the backlog.
//
// Each frame ends with a fence; before going on, the frame waits for the previous frame's fence.
// That costs no stall of its own (the previous frame had a whole frame of the game's work to
// finish in) while glFinish every frame would wait for the frame just queued. A GL without
// fences falls back to glFinish. The software renderer draws synchronously and needs neither.
#pragma once

#include "engine/backends/GlCalls.h"

namespace engine {

class FrameThrottle
{
public:
    // `gl` must outlive the throttle; an unloaded one makes every call a no-op.
    explicit FrameThrottle(const GlCalls& gl) : _gl(gl) {}
    // The renderer's context must still exist: a backend declares its throttle after its renderer.
    ~FrameThrottle();
    FrameThrottle(const FrameThrottle&) = delete;
    FrameThrottle& operator=(const FrameThrottle&) = delete;

    // After a frame's commands were flushed to GL.
    void frameSubmitted();

private:
    const GlCalls& _gl;
    GlCalls::Sync* _previous = nullptr;
};

} // namespace engine
