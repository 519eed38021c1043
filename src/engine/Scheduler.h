// Timed callbacks, advanced by the director once per frame.
//
// A target (any pointer, usually a node) owns keyed callbacks: every N seconds (N = 0: every
// frame), or once after a delay. A target can be paused and resumed as a whole; nodes pause theirs
// while off stage. Functions queued from other threads run at the start of the next frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Scheduler
{
public:
    using Callback = std::function<void(float)>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs `callback` every `interval` seconds; scheduling an existing (target, key) again
    // replaces its callback and interval and restarts its timing.
    void schedule(const Callback& callback, void* target, float interval, bool paused, const std::string& key);
    // Runs `callback` once after `delay` seconds; ignored while (target, key) is already pending.
    void scheduleOnce(const Callback& callback, void* target, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target);

    // A per-frame update, called before the keyed callbacks; lower priority first.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& update);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: `function` runs on the main thread at the start of the next update().
    void runOnMainThread(std::function<void()> function);

    // Advances every timer by dt seconds. Callbacks may schedule and unschedule freely, the
    // calling one included.
    void update(float dt);

private:
    struct Timer;
    struct UpdateEntry;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<UpdateEntry> _updates;
    std::vector<const void*> _pausedTargets;
    bool _updating = false;
    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

} // namespace engine
