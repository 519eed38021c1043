/*
 * Keeps one counted reference to a touch listener plus the dispatcher it was last added to.
 * renew() must run before either add call, since both pass on the held pointer as it is.
 */
#include "engine/scene/OwnedTouchListener.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"

#include <utility>

namespace engine {

EventListenerTouchOneByOne& OwnedTouchListener::renew()
{
    reset();
    _listener = EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(true);
    return *_listener;
}

void OwnedTouchListener::addWithFixedPriority(EventDispatcher* dispatcher, int priority)
{
    _dispatcher = dispatcher;
    _dispatcher->addEventListenerWithFixedPriority(_listener, priority);
}

void OwnedTouchListener::addWithSceneGraphPriority(EventDispatcher* dispatcher, Node* node)
{
    _dispatcher = dispatcher;
    _dispatcher->addEventListenerWithSceneGraphPriority(_listener, node);
}

void OwnedTouchListener::reset()
{
    // The member is null before the dispatcher is called, so a nested reset() finds nothing and
    // the reference is released only once.
    EventListenerTouchOneByOne* listener = std::exchange(_listener, nullptr);
    if (!listener) {
        return;
    }
    if (listener->isRegistered() && _dispatcher) {
        _dispatcher->removeEventListener(listener);
    }
    listener->release();
}

bool OwnedTouchListener::isRegistered() const
{
    return _listener && _listener->isRegistered();
}

} // namespace engine
