/*
 * Keeps pending time-outs in the order they were added and counts them down once per frame. The
 * list holds raw pointers with one reference each: addTimeOut retains, and the removals and the
 * destructor release. update walks a copy of the list, so callbacks can change the real one.
 */
#include "popups/TimeOutManager.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "popups/TimeOutObj.h"

#include <algorithm>
#include <utility>

TimeOutManager* TimeOutManager::create()
{
    return engine::createAutoreleased(new TimeOutManager());
}

TimeOutManager::TimeOutManager()
{
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false,
                                                                    [this](float dt) { update(dt); });
}

TimeOutManager::~TimeOutManager()
{
    engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
    for (TimeOutObj* entry : _entries) {
        entry->release();
    }
}

void TimeOutManager::addTimeOut(engine::Ref* owner, float seconds, std::function<void()> callback)
{
    TimeOutObj* entry = TimeOutObj::create(owner, seconds, std::move(callback));
    entry->retain();
    _entries.push_back(entry);
}

void TimeOutManager::removeTimeOut(engine::Ref* owner)
{
    // New entries go to the back, so the first match is the owner's oldest.
    auto found = std::find_if(_entries.begin(), _entries.end(),
                              [owner](const TimeOutObj* entry) { return entry->getOwner() == owner; });
    if (found != _entries.end()) {
        TimeOutObj* entry = *found;
        _entries.erase(found);
        entry->release();
    }
}

void TimeOutManager::removeEntry(TimeOutObj* entry)
{
    auto found = std::find(_entries.begin(), _entries.end(), entry);
    if (found != _entries.end()) {
        _entries.erase(found);
        entry->release();
    }
}

void TimeOutManager::update(float dt)
{
    // A callback may drop the last outside reference to the manager; without this one, _entries
    // would be gone when the loop goes on.
    engine::RefPtr<TimeOutManager> keepManager(this);
    // The entries of this frame, newest first. A callback may add entries (they wait for the
    // next frame) or remove them (they are skipped).
    std::vector<engine::RefPtr<TimeOutObj>> frameEntries(_entries.rbegin(), _entries.rend());
    for (const engine::RefPtr<TimeOutObj>& entry : frameEntries) {
        if (std::find(_entries.begin(), _entries.end(), entry.get()) == _entries.end()) {
            continue;
        }
        if (!entry->advance(dt)) {
            continue;
        }
        // The copy's reference keeps the entry alive, so the callback stays valid even if it
        // removes its own entry while running.
        if (entry->getCallback() && entry->getOwner()) {
            entry->getCallback()();
        }
        // Does nothing if the callback has already removed the entry.
        removeEntry(entry.get());
    }
}
