/*
 * Creates the three kinds of listener, whose constructors are private, as autoreleased objects;
 * one kept without being registered needs its own retain.
 */
#include "engine/scene/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    return createAutoreleased(new EventListenerTouchOneByOne());
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    return createAutoreleased(new EventListenerKeyboard());
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback)
{
    auto* listener = new EventListenerCustom();
    // Neither field has a public setter, so both are filled before the listener is handed out.
    listener->_eventName = eventName;
    listener->_callback = std::move(callback);
    return createAutoreleased(listener);
}

} // namespace engine
