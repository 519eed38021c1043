#include "engine/run/SdlEventWait.h"

#include <SDL2/SDL.h>

namespace engine::sdlEvents {

void waitForEvent(int ms)
{
    SDL_WaitEventTimeout(nullptr, ms);
    // The wait leaves SDL's mark of the end of a poll ahead of what arrived meanwhile: the next
    // poll would stop at the mark and leave those events for the poll after, a frame later.
    SDL_FlushEvent(SDL_POLLSENTINEL);
}

bool closeRequested()
{
    if (SDL_HasEvent(SDL_QUIT)) {
        return true;
    }
    SDL_Event events[16];
    const int count = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < count; ++i) {
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) {
            return true;
        }
    }
    return false;
}

FramePacer::TimeSource closable(FramePacer::TimeSource time)
{
    // Below this much left the wait goes to the clock: SDL's timeout counts whole milliseconds.
    constexpr double kFinalStretch = 0.002;
    auto sleepUntil = [now = time.now, sleep = time.sleepUntil](double until) {
        for (;;) {
            const double left = until - now();
            if (left <= 0.0) {
                return;
            }
            SDL_PumpEvents();
            if (closeRequested()) {
                return;
            }
            // Queued events would end SDL's wait at once, again and again.
            if (left < kFinalStretch || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
                sleep(until);
                return;
            }
            waitForEvent(static_cast<int>((left - kFinalStretch / 2.0) * 1000.0));
        }
    };
    time.sleepUntil = std::move(sleepUntil);
    return time;
}

} // namespace engine::sdlEvents
