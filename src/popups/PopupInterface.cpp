/*
 * Ties a popup's touch claim to its time on stage and routes its closing to whoever holds it.
 * Entering registers the listener and leaving drops it, so a popup still waiting to be shown
 * claims nothing. Closing goes up to the parent popup when nested and to PopupManager otherwise.
 */
#include "popups/PopupInterface.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"
#include "popups/PopupManager.h"

#include <utility>

bool PopupInterface::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    _swallowArea = engine::Rect::ZERO;
    return true;
}

void PopupInterface::onEnter()
{
    engine::Node::onEnter();
    // Entering again without an exit in between keeps the listener already registered, so a touch
    // is not asked about twice.
    if (_touchListener.isRegistered()) {
        return;
    }
    engine::EventListenerTouchOneByOne& listener = _touchListener.renew();
    listener.onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    _touchListener.addWithFixedPriority(getEventDispatcher(), kTouchPriority);
}

void PopupInterface::onExit()
{
    engine::Node::onExit();
    _touchListener.reset();
}

bool PopupInterface::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    return touch && _swallowArea.containsPoint(touch->getLocation());
}

void PopupInterface::closePopup()
{
    Node* parent = getParent();
    if (!parent) {
        return;
    }
    // The parent is not told which child closed: it drops the one it holds in _popupChild.
    if (auto* parentPopup = dynamic_cast<PopupInterface*>(parent)) {
        parentPopup->onClosedPopupChild();
        return;
    }
    PopupManager::getInstance()->closePopup(this);
}

void PopupInterface::setPopupChild(PopupInterface* child)
{
    if (!child || _popupChild) {
        return;
    }
    child->setPosition(engine::Vec2::ZERO);
    addChild(child);
    _popupChild = child;
    child->openPopupAnimation();
}

void PopupInterface::closePopupAndChildAnimation()
{
    // Hold the chain: a close animation of zero length could end a popup at once.
    engine::RefPtr<PopupInterface> keep(this);
    closePopupAnimation();
    if (_popupChild) {
        _popupChild->closePopupAndChildAnimation();
    }
}

void PopupInterface::onClosedPopupChild()
{
    // The pointer is cleared before the child is detached, so code run by the child's exit already
    // sees no nested popup, and a second call does nothing.
    if (PopupInterface* child = std::exchange(_popupChild, nullptr)) {
        child->removeFromParentAndCleanup(true);
    }
}
