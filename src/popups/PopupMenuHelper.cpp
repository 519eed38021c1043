#include "popups/PopupMenuHelper.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "popups/MenuEx.h"

PopupMenuHelper* PopupMenuHelper::create()
{
    return engine::createAutoreleased(new PopupMenuHelper(),
                                      [&](PopupMenuHelper& menu) { return menu.init(); });
}

bool PopupMenuHelper::init()
{
    if (!engine::Menu::init()) {
        return false;
    }
    if (_ownListener) {
        return true;
    }
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // The overlay is not part of the running scene, so a scene-graph listener would not do.
    dispatcher->removeEventListenersForTarget(this);
    bindTouchHandlers(_ownListener.renew());
    _ownListener.addWithFixedPriority(dispatcher, kTouchPriority);
    return true;
}

void PopupMenuHelper::setTouchFixedPriority(int priority)
{
    if (_ownListener.isRegistered()) {
        getEventDispatcher()->setPriority(_ownListener.get(), priority);
    }
}

bool PopupMenuHelper::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    // A fixed-priority listener hears touches whether or not its node is on screen: a popup
    // still waiting in the queue (or never shown) must not react.
    if (!isRunning()) {
        return false;
    }
    return engine::Menu::onTouchBegan(touch, event);
}

engine::MenuItem* PopupMenuHelper::getItemForTouch(engine::Touch* touch)
{
    return touch ? MenuEx::findItemForTouch(*this, *touch) : nullptr;
}
