/*
 * Runs per-frame updates and keyed timers for targets known only by pointer. One update() runs the
 * functions queued by other threads, then the per-frame updates by priority, then the timers
 * target by target, and last frees what was retired. While callbacks run, unscheduling only sets
 * removed flags, and new entries carry the current update serial so that the loops skip them until
 * the next update; the raw pointers the loops hold therefore stay valid. A pause is recorded in
 * _pausedTargets and mirrored in the target's entry. The mutex guards the queue of main-thread
 * functions and nothing else.
 */
#include "engine/scene/Scheduler.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Absorbs the rounding of float frame times (sixty steps of 1/60 s must reach one second).
constexpr double kTimeEpsilon = 1e-6;
// The most laps one repeating timer runs in one update. A real timer needs a few (the snow's
// 0.01 s repeat makes 10 in the longest frame the loop allows); a microsecond interval would
// otherwise run millions of times and hang the frame. The time beyond the bound is dropped.
constexpr int kMaxLapsPerUpdate = 1000;

// The tolerance must stay well below the interval itself, or a tiny interval fires without
// any time having passed.
double toleranceFor(double interval)
{
    // Intervals of 1 ms and longer get the full 1e-6 s; shorter ones get a thousandth of
    // themselves, so 0.0001 s tolerates 1e-7 s.
    return std::min(kTimeEpsilon, interval * 1e-3);
}

double sanitizedInterval(float seconds, const char* what, const std::string& key)
{
    // The negated test also catches NaN, which would otherwise make a timer that never comes due.
    if (!(seconds >= 0.0f)) {
        log::warn("scheduler", "%s of \"%s\" is %f; using 0", what, key.c_str(),
                  static_cast<double>(seconds));
        return 0.0;
    }
    return seconds;
}

} // namespace

// Held through a unique_ptr, so a timer keeps its address when its own callback adds others and
// the vector grows.
struct Scheduler::Timer
{
    std::string key;
    Callback callback;
    double interval = 0.0; // the delay for a once-call
    double elapsed = 0.0;
    bool once = false;
    bool removed = false;
    bool reportedLapLimit = false;
    // Serial of the update() in progress when the timer was added, or 0 outside one. Serials are
    // at least 1 while callbacks run, so 0 never delays a timer.
    uint64_t addedInUpdate = 0;
};

// The timers of one target. An entry marked removed is no longer in _targetIndex, so scheduling
// the same pointer again builds a fresh entry while this one waits for the purge.
struct Scheduler::TargetEntry
{
    void* target = nullptr;
    // Mirrors membership in _pausedTargets to spare runTimers() a lookup; code that changes one
    // must change the other.
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Timer>> timers;
};

struct Scheduler::UpdateEntry
{
    void* target = nullptr;
    int priority = 0;
    uint64_t order = 0;
    Callback callback;
    bool removed = false;
    uint64_t addedInUpdate = 0;
};

// Defined here because the vectors of unique_ptr need the complete Timer, TargetEntry and
// UpdateEntry types to destroy their elements.
Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findEntry(const void* target) const
{
    const auto it = _targetIndex.find(target);
    return it == _targetIndex.end() ? nullptr : it->second;
}

Scheduler::TargetEntry& Scheduler::entryFor(void* target)
{
    if (TargetEntry* existing = findEntry(target)) {
        return *existing;
    }
    auto entry = std::make_unique<TargetEntry>();
    entry->target = target;
    // A target can be paused before it owns a timer, so the state comes from the set.
    entry->paused = _pausedTargets.count(target) != 0;
    TargetEntry* raw = entry.get();
    _targets.push_back(std::move(entry));
    _targetIndex[target] = raw;
    return *raw;
}

Scheduler::Timer* Scheduler::findTimer(const TargetEntry& entry, const std::string& key) const
{
    // A retired timer may still sit beside its replacement under the same key; skipping it leaves
    // at most one live match.
    for (const auto& timer : entry.timers) {
        if (!timer->removed && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::addTimer(const Callback& callback, void* target, double interval, bool once, bool paused,
                         const std::string& key)
{
    if (paused) {
        markPaused(target);
    }
    TargetEntry& entry = entryFor(target);
    if (paused) {
        entry.paused = true;
    }
    if (Timer* existing = findTimer(entry, key)) {
        // Outside the callback loops the timer is reused in place and keeps its position in the
        // firing order; inside them the replacement goes to the end.
        if (!_updating) {
            existing->callback = callback;
            existing->interval = interval;
            existing->elapsed = 0.0;
            existing->once = once;
            return;
        }
        // The old timer may be the one running right now: retire it instead of touching it.
        existing->removed = true;
        _needsPurge = true;
    }
    auto timer = std::make_unique<Timer>();
    timer->key = key;
    timer->callback = callback;
    timer->interval = interval;
    timer->once = once;
    timer->addedInUpdate = _updating ? _updateSerial : 0;
    entry.timers.push_back(std::move(timer));
}

void Scheduler::schedule(const Callback& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    if (!target || !callback) {
        log::warn("scheduler", "schedule \"%s\" without a target or a callback ignored", key.c_str());
        return;
    }
    addTimer(callback, target, sanitizedInterval(interval, "interval", key), false, paused, key);
}

void Scheduler::scheduleOnce(const Callback& callback, void* target, float delay, bool paused,
                             const std::string& key)
{
    if (!target || !callback) {
        log::warn("scheduler", "scheduleOnce \"%s\" without a target or a callback ignored", key.c_str());
        return;
    }
    // A repeating timer under the same key blocks the call too, as findTimer() does not look at
    // `once`.
    if (const TargetEntry* entry = findEntry(target); entry && findTimer(*entry, key)) {
        log::debug("scheduler", "\"%s\" is already pending; the new call is ignored", key.c_str());
        return;
    }
    addTimer(callback, target, sanitizedInterval(delay, "delay", key), true, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target)
{
    if (TargetEntry* entry = findEntry(target)) {
        if (Timer* timer = findTimer(*entry, key)) {
            // The callback and what it captured live on until purgeRemoved() runs at the end of an
            // update().
            timer->removed = true;
            _needsPurge = true;
        }
    }
}

// Paused timers still count as scheduled; a once-timer stops counting just before its callback
// runs.
bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const TargetEntry* entry = findEntry(target);
    return entry && findTimer(*entry, key);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (TargetEntry* entry = findEntry(target)) {
        for (auto& timer : entry->timers) {
            timer->removed = true;
        }
        // Stops the walk in runTimers() even when the call comes from one of this target's own
        // callbacks.
        entry->removed = true;
        _targetIndex.erase(target);
        _needsPurge = true;
    }
    unscheduleUpdate(target);
    // A destroyed node's address may come back as a new node, which must not start paused.
    unmarkPaused(target);
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, const Callback& update)
{
    if (!target || !update) {
        log::warn("scheduler", "scheduleUpdate without a target or a callback ignored");
        return;
    }
    // The old entry is only flagged, so a callback may reschedule its own update while it is
    // running.
    unscheduleUpdate(target);
    // With `paused` false an earlier pause of the target stays in force.
    if (paused) {
        pauseTarget(target);
    }
    std::unique_ptr<UpdateEntry> entry = takeUpdateEntry();
    entry->target = target;
    entry->priority = priority;
    entry->order = ++_scheduleOrder;
    entry->callback = update;
    entry->removed = false;
    entry->addedInUpdate = _updating ? _updateSerial : 0;
    if (_spareUpdateIndexEntries.empty()) {
        _updateIndex[target] = entry.get();
    } else {
        // Rekeys a map node given up by unscheduleUpdate() instead of allocating one. The insert
        // cannot collide, because the target's previous node was extracted above.
        auto indexEntry = std::move(_spareUpdateIndexEntries.back());
        _spareUpdateIndexEntries.pop_back();
        indexEntry.key() = target;
        indexEntry.mapped() = entry.get();
        _updateIndex.insert(std::move(indexEntry));
    }
    // Entries of equal priority keep the order in which they were scheduled.
    const auto position =
        std::upper_bound(_updates.begin(), _updates.end(), priority,
                         [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    // With priorities -1, 0, 0, 5 in the list, a new 0 goes in at index 3, before the 5.
    _updates.insert(position, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target)
{
    const auto it = _updateIndex.find(target);
    if (it == _updateIndex.end()) {
        return;
    }
    it->second->removed = true;
    _spareUpdateIndexEntries.push_back(_updateIndex.extract(it));
    _needsPurge = true;
}

std::unique_ptr<Scheduler::UpdateEntry> Scheduler::takeUpdateEntry()
{
    if (_spareUpdates.empty()) {
        return std::make_unique<UpdateEntry>();
    }
    std::unique_ptr<UpdateEntry> entry = std::move(_spareUpdates.back());
    _spareUpdates.pop_back();
    return entry;
}

void Scheduler::markPaused(const void* target)
{
    if (_pausedTargets.count(target) != 0) {
        return;
    }
    if (_sparePausedEntries.empty()) {
        _pausedTargets.insert(target);
        return;
    }
    auto entry = std::move(_sparePausedEntries.back());
    _sparePausedEntries.pop_back();
    // A set element may change its key only while it is outside the set, as this extracted node
    // is.
    entry.value() = target;
    _pausedTargets.insert(std::move(entry));
}

void Scheduler::unmarkPaused(const void* target)
{
    // extract() yields an empty handle when the target was not paused, and nothing is stored.
    if (auto entry = _pausedTargets.extract(target)) {
        _sparePausedEntries.push_back(std::move(entry));
    }
}

void Scheduler::pauseTarget(void* target)
{
    markPaused(target);
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target)
{
    unmarkPaused(target);
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = false;
    }
}

void Scheduler::reserveResumes(size_t count)
{
    // Counts on top of the nodes already spare: with 3 spare and a count of 20 there is room for
    // 23, so the push_back in unmarkPaused() need not grow the vector.
    _sparePausedEntries.reserve(_sparePausedEntries.size() + count);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    return _pausedTargets.count(target) != 0;
}

void Scheduler::runOnMainThread(std::function<void()> function)
{
    if (!function) {
        return;
    }
    const std::lock_guard<std::mutex> lock(_mainThreadMutex);
    _mainThreadFunctions.push_back(std::move(function));
}

void Scheduler::runMainThreadFunctions()
{
    {
        const std::lock_guard<std::mutex> lock(_mainThreadMutex);
        if (_mainThreadFunctions.empty()) {
            return;
        }
        // Only the swap happens under the lock. The functions run without it, so they may call
        // runOnMainThread() themselves without deadlocking. The scratch vector is empty here, and
        // the two trade their capacity back and forth.
        _mainThreadScratch.swap(_mainThreadFunctions);
    }
    // Functions queued by these functions wait for the next frame.
    for (auto& function : _mainThreadScratch) {
        function();
    }
    _mainThreadScratch.clear();
}

void Scheduler::runUpdates(float dt)
{
    if (_updates.empty()) {
        return;
    }
    // The loop walks a snapshot, since a callback may insert into _updates and shift or reallocate
    // it. The entries themselves outlive the loop because the purge waits for _updating to be
    // false.
    _updateScratch.clear();
    for (const auto& entry : _updates) {
        _updateScratch.push_back(entry.get());
    }
    const bool anyPaused = !_pausedTargets.empty();
    for (UpdateEntry* entry : _updateScratch) {
        if (entry->removed || entry->addedInUpdate == _updateSerial) {
            continue;
        }
        if (anyPaused && _pausedTargets.count(entry->target) != 0) {
            continue;
        }
        entry->callback(dt);
    }
    _updateScratch.clear();
}

void Scheduler::runTimers(float dt)
{
    // Indices, not iterators: callbacks may add targets and timers while we walk.
    for (size_t i = 0; i < _targets.size(); ++i) {
        // This pointer survives a reallocation of _targets by a callback, as only the unique_ptrs
        // move.
        TargetEntry* entry = _targets[i].get();
        for (size_t j = 0; j < entry->timers.size(); ++j) {
            // Tested before each timer, because the previous callback may have paused or
            // unscheduled the target.
            if (entry->paused || entry->removed) {
                break;
            }
            Timer* timer = entry->timers[j].get();
            if (timer->removed || timer->addedInUpdate == _updateSerial) {
                continue;
            }
            timer->elapsed += dt;
            if (timer->once) {
                if (timer->elapsed + kTimeEpsilon >= timer->interval) {
                    // Retired before the call, so the callback may schedule the same key again.
                    timer->removed = true;
                    _needsPurge = true;
                    // Passes the time that really went by: a 0.5 s delay with 0.2 s frames fires
                    // on the third frame and receives about 0.6.
                    timer->callback(static_cast<float>(timer->elapsed));
                }
                continue;
            }
            if (timer->interval <= 0.0) {
                // Interval 0 must stay out of runLaps(): subtracting it would never bring the
                // elapsed time down, and fmod by zero gives NaN.
                timer->callback(dt);
                continue;
            }
            runLaps(*entry, *timer);
        }
    }
}

// Fires once per whole interval accumulated: 0.5 s with a 1.2 s frame gives two calls and carries
// 0.2 s over. The conditions are checked again on each lap, since the callback may unschedule,
// replace or pause its own timer.
void Scheduler::runLaps(const TargetEntry& entry, Timer& timer)
{
    const double tolerance = toleranceFor(timer.interval);
    int laps = 0;
    while (!timer.removed && !entry.paused && !entry.removed && timer.elapsed + tolerance >= timer.interval) {
        if (laps == kMaxLapsPerUpdate) {
            if (!timer.reportedLapLimit) {
                timer.reportedLapLimit = true;
                log::warn("scheduler",
                          "\"%s\" (every %g s) is due more than %d times in one frame; the rest is dropped",
                          timer.key.c_str(), timer.interval, kMaxLapsPerUpdate);
            }
            // Drops the whole intervals still owed but keeps the fraction, so the timer stays in
            // phase.
            timer.elapsed = std::fmod(timer.elapsed, timer.interval);
            return;
        }
        ++laps;
        // Subtracted before the call. The tolerance can start a lap slightly early, and the clamp
        // turns the tiny negative remainder into zero.
        timer.elapsed = std::max(0.0, timer.elapsed - timer.interval);
        timer.callback(static_cast<float>(timer.interval));
    }
}

void Scheduler::purgeRemoved()
{
    if (!_needsPurge || _updating) {
        return;
    }
    _needsPurge = false;
    for (auto& entry : _targets) {
        auto& timers = entry->timers;
        timers.erase(std::remove_if(timers.begin(), timers.end(), [](const auto& t) { return t->removed; }),
                     timers.end());
        // A target left without timers loses its entry, and joins the end of the firing order if
        // it schedules again. Its pause survives in _pausedTargets.
        if (timers.empty() && !entry->removed) {
            entry->removed = true;
            const auto it = _targetIndex.find(entry->target);
            if (it != _targetIndex.end() && it->second == entry.get()) {
                _targetIndex.erase(it);
            }
        }
    }
    _targets.erase(std::remove_if(_targets.begin(), _targets.end(), [](const auto& e) { return e->removed; }),
                   _targets.end());
    for (auto& update : _updates) {
        if (update->removed) {
            update->callback = nullptr; // what it captured goes now, not when the entry is reused
            // The move leaves a null pointer in _updates; the std::remove below drops it and keeps
            // the rest in sorted order.
            _spareUpdates.push_back(std::move(update));
        }
    }
    _updates.erase(std::remove(_updates.begin(), _updates.end(), nullptr), _updates.end());
}

void Scheduler::update(float dt)
{
    if (_updating) {
        log::error("scheduler", "update() called from inside a scheduled callback; ignored");
        return;
    }
    // True for NaN as well, which would stay in a timer's elapsed sum for good.
    if (!(dt >= 0.0f)) {
        log::warn("scheduler", "negative frame time %f treated as 0", static_cast<double>(dt));
        dt = 0.0f;
    }
    // Runs before _updating is set, so timers added by these functions get serial 0 and take part
    // in this same update.
    runMainThreadFunctions();
    _updating = true;
    ++_updateSerial;
    runUpdates(dt);
    runTimers(dt);
    _updating = false;
    // Has to follow the reset of _updating, or it would return without freeing anything.
    purgeRemoved();
}

} // namespace engine
