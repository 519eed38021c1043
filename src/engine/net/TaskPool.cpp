#include "engine/net/TaskPool.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

namespace {

constexpr const char* kTag = "tasks";
// The game hands over a file write now and then; two workers keep one slow disk from blocking
// the next task without costing a small machine much.
constexpr size_t kWorkerCount = 2;

} // namespace

struct TaskPool::Impl
{
    struct Task
    {
        std::function<void()> body;
        std::function<void()> onMainThreadDone;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Task> queue;
    std::vector<std::thread> workers;
    size_t running = 0;
    bool stopped = false;
    // Main thread only: completions still waiting in the scheduler when the pool shuts down are
    // dropped there.
    std::shared_ptr<bool> deliver = std::make_shared<bool>(true);

    void run();
};

void TaskPool::Impl::run()
{
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopped || !queue.empty(); });
            // Tasks already queued still run on shutdown: a half-kept promise to write a file is
            // worse than a short wait.
            if (queue.empty()) {
                return;
            }
            task = std::move(queue.front());
            queue.pop_front();
            ++running;
        }
        try {
            if (task.body) {
                task.body();
            }
        } catch (const std::exception& error) {
            log::error(kTag, "task failed: %s", error.what());
        } catch (...) {
            log::error(kTag, "task failed with an unknown error");
        }
        if (task.onMainThreadDone) {
            // shutdown() joins the workers before the director can go, so the scheduler is alive.
            Director::getInstance()->getScheduler()->runOnMainThread(
                [deliverFlag = deliver, done = std::move(task.onMainThreadDone)] {
                    if (*deliverFlag) {
                        done();
                    }
                });
        }
        {
            std::lock_guard lock(mutex);
            --running;
            if (running == 0 && queue.empty()) {
                idle.notify_all();
            }
        }
    }
}

TaskPool* TaskPool::getInstance()
{
    return ProcessSingleton<TaskPool>::get();
}

TaskPool::TaskPool() : _impl(std::make_unique<Impl>())
{
    // The director the workers post to is made first: the process reset, which goes newest first,
    // then shuts this down before the director goes.
    Director::getInstance();
}

TaskPool::~TaskPool()
{
    shutdown();
}

void TaskPool::enqueue(std::function<void()> task, std::function<void()> onMainThreadDone)
{
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->stopped) {
            log::warn(kTag, "pool shut down; task dropped");
            return;
        }
        _impl->queue.push_back({std::move(task), std::move(onMainThreadDone)});
        // Workers start with the first task, so a run that never needs one has no threads.
        if (_impl->workers.empty()) {
            for (size_t i = 0; i < kWorkerCount; ++i) {
                _impl->workers.emplace_back([impl = _impl.get()] { impl->run(); });
            }
        }
    }
    _impl->wake.notify_one();
}

void TaskPool::waitIdle()
{
    std::unique_lock lock(_impl->mutex);
    _impl->idle.wait(lock, [this] { return _impl->queue.empty() && _impl->running == 0; });
}

void TaskPool::shutdown()
{
    {
        std::lock_guard lock(_impl->mutex);
        if (_impl->stopped) {
            return;
        }
        _impl->stopped = true;
    }
    _impl->wake.notify_all();
    for (std::thread& worker : _impl->workers) {
        worker.join();
    }
    _impl->workers.clear();
    *_impl->deliver = false;
}

} // namespace engine
