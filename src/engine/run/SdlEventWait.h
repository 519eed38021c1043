// Waiting between frames on SDL's event queue without losing what arrives meanwhile. The run
// loop waits out the rest of a frame, or a window in the background waits for its next redraw;
// a request to close must not sit out that wait, and whatever arrived must be polled at once.
// Main thread only, with SDL's events started.
#pragma once

namespace engine::sdlEvents {

// Returns when an event arrives (left in the queue for the next poll) or after `ms`.
void waitForEvent(int ms);
// Whether the queue holds a request to end: the application's quit, or a window's close. The
// events stay queued.
bool closeRequested();

} // namespace engine::sdlEvents
