/*
 * Drives the task pool from the main thread and checks which thread runs what. A task has a body,
 * which runs on a worker, and a completion, which waits until the Director's next step on the main
 * thread. The tests therefore enqueue, call waitIdle() so the bodies have finished, and then
 * step() to have the completions delivered. Shutdown breaks that path: bodies already queued still
 * run, but their completions are dropped.
 */
#include "engine/net/TaskPool.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::TaskPool;
using namespace std::chrono_literals;

// Written by step() on the main thread, so a completion that finds it true was called from within
// the Director's step.
bool insideStep = false;

void step()
{
    insideStep = true;
    engine::Director::getInstance()->step(1.0f / 60.0f);
    insideStep = false;
}

TEST(TaskPool, BodiesRunOffTheMainThreadAndCompletionsOnItDuringAFrame)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int kTasks = 8;
    // Atomic because several workers may increment it at once; the vector and the flag below are
    // plain, as completions belong to the main thread.
    std::atomic<int> bodiesOffMain{0};
    std::vector<int> completed;
    bool completionsOnMainInStep = true;
    for (int i = 0; i < kTasks; ++i) {
        TaskPool::getInstance()->enqueue(
            [&, mainThread] {
                if (std::this_thread::get_id() != mainThread) {
                    ++bodiesOffMain;
                }
            },
            [&, i, mainThread] {
                // Folding in the old value makes a failure stick: one wrong delivery keeps the
                // flag false whatever the later ones do.
                completionsOnMainInStep =
                    completionsOnMainInStep && insideStep && std::this_thread::get_id() == mainThread;
                completed.push_back(i);
            });
    }
    TaskPool::getInstance()->waitIdle();
    EXPECT_EQ(bodiesOffMain.load(), kTasks);
    // Done on the workers, but nothing is delivered until the next frame.
    EXPECT_TRUE(completed.empty());
    step();
    EXPECT_EQ(completed.size(), static_cast<size_t>(kTasks));
    EXPECT_TRUE(completionsOnMainInStep);
    TaskPool::getInstance()->shutdown();
}

TEST(TaskPool, ACompletionSeesWhatTheBodyProduced)
{
    // The share card's pattern: the body owns the data it is handed and leaves a result behind.
    auto image = std::make_shared<std::vector<int>>(1000, 7);
    // Both lambdas hold this pointer, so the sum outlives the body that wrote it. 1000 elements of
    // 7 give 7000.
    auto saved = std::make_shared<long>(0);
    long seenOnMain = -1;
    TaskPool::getInstance()->enqueue(
        [image = std::move(image), saved] {
            long sum = 0;
            for (int value : *image) {
                sum += value;
            }
            *saved = sum;
        },
        [&seenOnMain, saved] { seenOnMain = *saved; });
    TaskPool::getInstance()->waitIdle();
    step();
    EXPECT_EQ(seenOnMain, 7000);
    TaskPool::getInstance()->shutdown();
}

TEST(TaskPool, AThrowingBodyIsLoggedAndItsCompletionStillRuns)
{
    engine::test::LogCapture errors(engine::log::Level::Error);
    bool completed = false;
    TaskPool::getInstance()->enqueue([] { throw std::runtime_error("disk full"); },
                                     [&] { completed = true; });
    TaskPool::getInstance()->waitIdle();
    step();
    EXPECT_TRUE(completed);
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_TRUE(errors.contains("tasks", "disk full"));
    TaskPool::getInstance()->shutdown();
}

TEST(TaskPool, ShutdownFinishesQueuedBodiesButDropsTheirCompletions)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool release = false;
    std::atomic<int> bodies{0};
    int completions = 0;
    TaskPool* pool = TaskPool::getInstance();
    pool->enqueue(
        [&] {
            // The wait gives up the mutex, which lets the main thread see `started` and later set
            // `release`.
            std::unique_lock lock(mutex);
            started = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            ++bodies;
        },
        [&] { ++completions; });
    {
        std::unique_lock lock(mutex);
        // The time limit turns a task that never starts into a failed test instead of a hang.
        ASSERT_TRUE(changed.wait_for(lock, 20s, [&] { return started; }));
    }
    for (int i = 0; i < 3; ++i) {
        pool->enqueue([&] { ++bodies; }, [&] { ++completions; });
    }
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    pool->shutdown();
    // The held body and the three queued behind it make 4.
    EXPECT_EQ(bodies.load(), 4);
    step();
    EXPECT_EQ(completions, 0);

    // Later tasks are refused; a second shutdown is harmless.
    pool->enqueue([&] { ++bodies; }, [&] { ++completions; });
    pool->shutdown();
    step();
    EXPECT_EQ(bodies.load(), 4);
    EXPECT_EQ(completions, 0);
}

} // namespace
