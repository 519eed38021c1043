// Named notifications. Posting is synchronous: every observer of the name runs before post
// returns, in order of registration. Observers added or removed during a post do not disturb it:
// a removed observer is not called any more, an added one hears from the next post on. A target
// observes a name at most once; adding the same (target, name) again is ignored. The posted
// object is kept alive for the whole post.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter
{
public:
    using Handler = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // `target` identifies the observer for removal; it is not retained.
    void addObserver(const void* target, Handler handler, const std::string& name);
    void removeObserver(const void* target, const std::string& name);
    // Returns how many observations were removed.
    int removeAllObservers(const void* target);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;

private:
    friend class engine::ProcessSingleton<NotificationCenter>;
    NotificationCenter() = default;
    ~NotificationCenter();
    struct Observer;
    void purge();
    // Owned; an observer keeps its address while later ones are added during a post.
    std::vector<std::unique_ptr<Observer>> _observers;
    int _posting = 0;
};

} // namespace engine
