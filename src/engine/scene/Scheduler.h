// Timed callbacks, advanced by the director once per frame.
//
// A target (any pointer, usually a node) owns keyed callbacks: every N seconds (N = 0: every
// frame), or once after a delay. A target can be paused and resumed as a whole; nodes pause theirs
// while off stage. Functions queued from other threads run at the start of the next frame.
//
// Timing: time accumulates in double precision; a timer fires each time a whole interval has
// accumulated (several times in one update when dt spans several intervals; the remainder is
// kept), and receives the interval as its dt. A callback scheduled or replaced during update()
// first runs in the next update(). A repeating timer runs at most a thousand laps in one update
// (logged once); the time beyond is dropped, so no interval can hang a frame. The scheduler does
// not own its targets: a node unschedules itself when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    void schedule(const Callback& callback, void* target, float interval, bool paused,
                  const std::string& key);
    // Runs `callback` once after `delay` seconds; ignored while (target, key) is already pending.
    void scheduleOnce(const Callback& callback, void* target, float delay, bool paused,
                      const std::string& key);
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(void* target);

    // A per-frame update, called before the keyed callbacks; lower priority first.
    void scheduleUpdate(void* target, int priority, bool paused, const Callback& update);
    void unscheduleUpdate(void* target);

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    // Room for `count` more paused targets to resume without allocating: for owners that make
    // many nodes off stage and show them one at a time during play.
    void reserveResumes(size_t count);
    bool isTargetPaused(const void* target) const;

    // Thread-safe: `function` runs on the main thread at the start of the next update().
    void runOnMainThread(std::function<void()> function);

    // Advances every timer by dt seconds. Callbacks may schedule and unschedule freely, the
    // calling one included.
    void update(float dt);

private:
    struct Timer;
    struct TargetEntry;
    struct UpdateEntry;
    TargetEntry* findEntry(const void* target) const;
    TargetEntry& entryFor(void* target);
    Timer* findTimer(const TargetEntry& entry, const std::string& key) const;
    void addTimer(const Callback& callback, void* target, double interval, bool once, bool paused,
                  const std::string& key);
    void runMainThreadFunctions();
    void markPaused(const void* target);
    void unmarkPaused(const void* target);
    std::unique_ptr<UpdateEntry> takeUpdateEntry();
    void runUpdates(float dt);
    void runTimers(float dt);
    void runLaps(const TargetEntry& entry, Timer& timer);
    void purgeRemoved();

    // In order of first scheduling, so firing order is the same on every run.
    std::vector<std::unique_ptr<TargetEntry>> _targets;
    std::unordered_map<const void*, TargetEntry*> _targetIndex;
    // Sorted by priority, then by order of scheduling.
    std::vector<std::unique_ptr<UpdateEntry>> _updates;
    std::unordered_map<const void*, UpdateEntry*> _updateIndex;
    // Reused every frame so that a steady frame allocates nothing.
    std::vector<UpdateEntry*> _updateScratch;
    std::vector<std::function<void()>> _mainThreadScratch;
    std::unordered_set<const void*> _pausedTargets;
    // Left by per-frame updates and pauses that ended, and taken again by the next ones: nodes
    // that come and go (made off stage, paused, then shown) allocate nothing for them.
    std::vector<std::unique_ptr<UpdateEntry>> _spareUpdates;
    std::vector<decltype(_updateIndex)::node_type> _spareUpdateIndexEntries;
    std::vector<decltype(_pausedTargets)::node_type> _sparePausedEntries;
    uint64_t _updateSerial = 0;
    uint64_t _scheduleOrder = 0;
    bool _updating = false;
    bool _needsPurge = false;
    std::mutex _mainThreadMutex;
    std::vector<std::function<void()>> _mainThreadFunctions;
};

} // namespace engine
