#include "engine/scene/NotificationCenter.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

#include <algorithm>

namespace engine {

struct NotificationCenter::Observer
{
    const void* target = nullptr;
    Handler handler;
    std::string name;
    bool removed = false;
};

NotificationCenter* NotificationCenter::getInstance()
{
    // Lives until the process ends; reachable through this pointer, so leak checkers stay quiet.
    return engine::ProcessSingleton<NotificationCenter>::get();
}

NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(const void* target, Handler handler, const std::string& name)
{
    if (!handler) {
        log::warn("notification", "observer of \"%s\" without a handler ignored", name.c_str());
        return;
    }
    // One observation per target and name: registering again (several set-up paths do) is a no-op.
    for (const auto& observer : _observers) {
        if (!observer->removed && observer->target == target && observer->name == name) {
            log::debug("notification", "observer of \"%s\" already registered", name.c_str());
            return;
        }
    }
    _observers.push_back(std::make_unique<Observer>(Observer{target, std::move(handler), name, false}));
}

void NotificationCenter::removeObserver(const void* target, const std::string& name)
{
    for (const auto& observer : _observers) {
        if (!observer->removed && observer->target == target && observer->name == name) {
            observer->removed = true;
        }
    }
    purge();
}

int NotificationCenter::removeAllObservers(const void* target)
{
    int removed = 0;
    for (const auto& observer : _observers) {
        if (!observer->removed && observer->target == target) {
            observer->removed = true;
            ++removed;
        }
    }
    purge();
    return removed;
}

void NotificationCenter::purge()
{
    // While a post runs, removed observers stay in place so that its walk stays valid.
    if (_posting > 0) {
        return;
    }
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [](const std::unique_ptr<Observer>& o) { return o->removed; }),
                     _observers.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object)
{
    // A handler may drop the last other reference to the object.
    const RefPtr<Ref> keepAlive(object);
    ++_posting;
    // Observers added during the post are appended past `count` and hear the next post.
    const size_t count = _observers.size();
    for (size_t i = 0; i < count; ++i) {
        Observer* observer = _observers[i].get();
        if (!observer->removed && observer->name == name) {
            observer->handler(object);
        }
    }
    --_posting;
    purge();
}

size_t NotificationCenter::observerCount(const std::string& name) const
{
    return static_cast<size_t>(
        std::count_if(_observers.begin(), _observers.end(),
                      [&](const std::unique_ptr<Observer>& o) { return !o->removed && o->name == name; }));
}

} // namespace engine
