// Waiting between frames on SDL's event queue without losing what arrives meanwhile. The run
// loop waits out the rest of a frame, or a window in the background waits for its next redraw;
// a request to close must not sit out that wait, and whatever arrived must be polled at once.
// Main thread only, with SDL's events started.
#pragma once

#include "engine/run/FramePacer.h"

namespace engine::sdlEvents {

// Returns when an event arrives (left in the queue for the next poll) or after `ms`.
void waitForEvent(int ms);
// Whether the queue holds a request to end: the application's quit, or a window's close. The
// events stay queued.
bool closeRequested();
// The pacer's sleep between and before frames: sleeps until `until` on `time`'s clock, but
// returns as soon as a request to close arrives. Other events wait for the frame as they always
// did, and the last millisecond is slept on the clock, not on SDL's millisecond timer.
FramePacer::TimeSource closable(FramePacer::TimeSource time);

} // namespace engine::sdlEvents
