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

} // namespace engine::sdlEvents
