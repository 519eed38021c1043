#include "popups/MultitouchDisableHelper.h"

#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"

MultitouchDisableHelper* MultitouchDisableHelper::create()
{
    return engine::createAutoreleased(new MultitouchDisableHelper(),
                                      [&](MultitouchDisableHelper& helper) { return helper.init(); });
}

MultitouchDisableHelper::~MultitouchDisableHelper()
{
    if (_listener) {
        if (_listener->isRegistered()) {
            getEventDispatcher()->removeEventListener(_listener);
        }
        _listener->release();
    }
}

bool MultitouchDisableHelper::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    if (_listener) {
        return true;
    }
    _listener = engine::EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithFixedPriority(_listener, kTouchPriority);
    return true;
}

bool MultitouchDisableHelper::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!touch) {
        return false;
    }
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
