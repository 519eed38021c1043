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

// The pacer's sleep on a stepped clock: a close queued ends it before any sleep; other events,
// or too little time left for SDL's millisecond wait, leave it to the clock's own sleep.
TEST_F(SdlEventWait, ThePacersSleepEndsAtOnceOnACloseAndElseSleepsOnTheClock)
{
    struct Case
    {
        const char* name;
        Uint32 queued; // 0: nothing
        double left;
        bool sleptOnTheClock;
    };
    const Case cases[] = {
        {"a close queued", SDL_QUIT, 0.010, false},
        {"a key queued", SDL_KEYDOWN, 0.010, true},
        {"nothing queued, under two milliseconds left", 0, 0.0015, true},
        {"the deadline passed", SDL_KEYDOWN, -0.001, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (c.queued != 0) {
            push(c.queued);
        }
        double clock = 100.0;
        int sleeps = 0;
        engine::FramePacer::TimeSource stepped;
        stepped.now = [&clock] { return clock; };
        stepped.sleepUntil = [&clock, &sleeps](double until) {
            ++sleeps;
            clock = until;
        };
        const engine::FramePacer::TimeSource closable = engine::sdlEvents::closable(stepped);
        closable.sleepUntil(clock + c.left);
        EXPECT_EQ(sleeps, c.sleptOnTheClock ? 1 : 0);
        if (c.queued != 0) {
            EXPECT_TRUE(SDL_HasEvent(c.queued)) << "left for the poll";
        }
    }
}

} // namespace
