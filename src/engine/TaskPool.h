// Background tasks: the task body runs on a worker thread, then its completion runs on the main
// thread at the start of a frame.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class TaskPool
{
public:
    static TaskPool* getInstance();

    void enqueue(std::function<void()> task, std::function<void()> onMainThreadDone = nullptr);
    // Waits for queued tasks to finish (their completions still go through the main queue).
    void waitIdle();
    void shutdown();

private:
    TaskPool();
    ~TaskPool();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
