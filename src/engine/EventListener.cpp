/*
 * Factories for the touch, keyboard and custom-event listeners. Each returns an autoreleased
 * object, so a caller that keeps one past the current pool must retain it.
 */
#include "engine/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback)
{
    auto* listener = new EventListenerCustom();
    listener->_eventName = eventName;
    // The callback was taken by value, so moving it avoids a second copy of its captures.
    listener->_callback = std::move(callback);
    listener->autorelease();
    return listener;
}

} // namespace engine
