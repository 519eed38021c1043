// Background tasks: the task body runs on a worker thread, then its completion runs on the main
// thread at the start of a frame.
//
// A process-wide pool of two workers, started with the first task and joined by shutdown() or at
// process exit. Call it from the main thread. A task hands its data over whole (the body owns
// what it captures); a body that throws is logged and its completion still runs, so the caller
// learns that the work is over and checks the result itself.
#pragma once

#include <functional>
#include <memory>

namespace engine {

template <typename T> class ProcessSingleton;

class TaskPool
{
public:
    static TaskPool* getInstance();

    // Ignored (logged) after shutdown.
    void enqueue(std::function<void()> task, std::function<void()> onMainThreadDone = nullptr);
    // Waits for queued tasks to finish (their completions still go through the main queue).
    // Never call it from a task.
    void waitIdle();
    // Runs the tasks already queued, joins the workers and drops every completion not yet run.
    // Idempotent.
    void shutdown();

private:
    friend class ProcessSingleton<TaskPool>;
    TaskPool();
    // Only the process reset destroys it, which shuts it down first.
    ~TaskPool();
    // At exit: the workers stop (shutdown()) before the statics they use go.
    void shutdownAtExit() { shutdown(); }
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
