// Waiting on SDL's event queue between frames: what arrives is polled next, and a close request
// is seen without taking it from the queue.
#include "engine/run/SdlEventWait.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

namespace {

class SdlEventWait : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    static void push(Uint32 type, Uint8 windowEvent = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    }
};

TEST_F(SdlEventWait, AnEventThatArrivesAfterAWaitIsPolledAtOnce)
{
    // The wait ends by its time on an empty queue; what comes after it must not wait for the
    // poll after next.
    engine::sdlEvents::waitForEvent(1);
    push(SDL_USEREVENT);
    SDL_Event event{};
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, static_cast<Uint32>(SDL_USEREVENT));
}

TEST_F(SdlEventWait, ACloseRequestIsSeenAndStaysQueued)
{
    struct Case
    {
        const char* name;
        Uint32 type;
        Uint8 windowEvent;
        bool close;
    };
    const Case cases[] = {
        {"the application's quit", SDL_QUIT, 0, true},
        {"a window's close", SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, true},
        {"another window event", SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED, false},
        {"a key", SDL_KEYDOWN, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        EXPECT_FALSE(engine::sdlEvents::closeRequested());
        push(c.type, c.windowEvent);
        EXPECT_EQ(engine::sdlEvents::closeRequested(), c.close);
        EXPECT_TRUE(SDL_HasEvent(c.type)) << "left for the poll";
    }
}

} // namespace
