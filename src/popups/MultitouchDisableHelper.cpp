/*
 * Hooks a one-by-one touch listener into the dispatcher and decides for each beginning touch
 * whether it passes. Both callbacks share the allowed id: a begin may record it, the end of that
 * same id clears it.
 */
#include "popups/MultitouchDisableHelper.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"

MultitouchDisableHelper* MultitouchDisableHelper::create()
{
    return engine::createAutoreleased(new MultitouchDisableHelper(),
                                      [&](MultitouchDisableHelper& helper) { return helper.init(); });
}

bool MultitouchDisableHelper::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    // A repeated init keeps the listener already held rather than registering another.
    if (_listener) {
        return true;
    }
    engine::EventListenerTouchOneByOne& listener = _listener.renew();
    listener.onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener.onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    _listener.addWithFixedPriority(getEventDispatcher(), kTouchPriority);
    return true;
}

bool MultitouchDisableHelper::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!touch) {
        return false;
    }
    // With the id at -1, a touch 3 is recorded and passes; a touch 4 is then claimed.
    if (_allowedTouchId < 0) {
        _allowedTouchId = touch->getId();
        return false;
    }
    return touch->getId() != _allowedTouchId;
}

void MultitouchDisableHelper::onTouchEnded(engine::Touch* touch, engine::Event* /*event*/)
{
    if (touch && touch->getId() == _allowedTouchId) {
        _allowedTouchId = -1;
    }
}
