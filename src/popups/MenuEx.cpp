/*
 * Follows one press from touch-down to release. A touch that lands on an item selects it and may
 * start a delayed action; if that fires while the press is still tracked, the item's hooks take
 * over the later moves and the end. Release and cancel meet in finishTouch, which either runs the
 * end hook or activates the item. The 3D flag and the activated item carry this choice between the
 * handlers, and leaving the screen resets both.
 */
#include "popups/MenuEx.h"

#include "engine/scene/Action.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"
#include "popups/MenuItemSpriteEx.h"

#include <utility>

MenuEx* MenuEx::create()
{
    return engine::createAutoreleased(new MenuEx(), [&](MenuEx& menu) { return menu.init(); });
}

bool MenuEx::init()
{
    if (!engine::Menu::init()) {
        return false;
    }
    _touch3DActivated = false;
    _touch3DEnabled = false;
    _touch3DTime = kDefaultTouch3DActivateTime;
    _activatedItem = nullptr;
    return true;
}

void MenuEx::setTouchFixedPriority(int priority)
{
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // The old listener goes first, so that a touch is not handled through both.
    dispatcher->removeEventListenersForTarget(this);
    bindTouchHandlers(_ownListener.renew());
    _ownListener.addWithFixedPriority(dispatcher, priority);
}

engine::MenuItem* MenuEx::findItemForTouch(engine::Node& menu, const engine::Touch& touch)
{
    const engine::Vec2 location = touch.getLocation();
    // Sorting first puts the children in drawing order; walking them backwards then meets the
    // front-most one first.
    menu.sortAllChildren();
    const auto& children = menu.getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        auto* item = dynamic_cast<engine::MenuItem*>(*child);
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const engine::Size& size = item->getContentSize();
        engine::Rect area(0.0f, 0.0f, size.width, size.height);
        if (auto* extended = dynamic_cast<MenuItemSpriteEx*>(item)) {
            area = extended->getTouchRect();
        }
        // The touch is brought into the item's own space, where the content starts at (0, 0): an
        // item 100 wide, expanded by 30, is hit from x = -30 to 130.
        if (area.containsPoint(item->convertToNodeSpace(location))) {
            return item;
        }
    }
    return nullptr;
}

engine::MenuItem* MenuEx::getItemForTouch(engine::Touch* touch)
{
    return touch ? findItemForTouch(*this, *touch) : nullptr;
}

bool MenuEx::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!canClaimTouch()) {
        return false;
    }
    engine::MenuItem* item = getItemForTouch(touch);
    if (!item) {
        return false;
    }
    _selectedItem = item;
    _state = State::TrackingTouch;
    item->selected();
    auto* extended = dynamic_cast<MenuItemSpriteEx*>(item);
    if (_touch3DEnabled && extended && extended->isTouch3DActivate()) {
        engine::Action* delayed = runAction(engine::Sequence::create(
            {engine::DelayTime::create(_touch3DTime), engine::CallFunc::create([this] { activate3D(); })}));
        // The tag is how finishTouch and onExit find the pending action to stop it.
        if (delayed) {
            delayed->setTag(kTouch3DActionTag);
        }
    }
    return true;
}

void MenuEx::activate3D()
{
    if (_state != State::TrackingTouch) {
        return;
    }
    // The selected item is read when the delay ends, not captured when it starts, so a selection
    // cleared meanwhile activates nothing.
    auto* extended = dynamic_cast<MenuItemSpriteEx*>(_selectedItem);
    if (!extended) {
        return;
    }
    _touch3DActivated = true;
    _activatedItem = extended;
    // The getter returns a copy, so the hook may replace itself on the button while it runs.
    if (auto hook = extended->getTouch3DActivateCallbackReference()) {
        hook();
    }
}

void MenuEx::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    if (_state != State::TrackingTouch) {
        return;
    }
    // From here on the base menu sees no moves, so sliding off the button no longer goes through
    // its selection handling.
    if (_touch3DActivated) {
        if (_activatedItem) {
            if (auto moved = _activatedItem->getTouchMovedCallbackReference()) {
                moved(touch, event);
            }
        }
        return;
    }
    engine::Menu::onTouchMoved(touch, event);
}

void MenuEx::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    finishTouch(touch, event);
}

void MenuEx::onTouchCancelled(engine::Touch* touch, engine::Event* event)
{
    // A cancelled press counts as a release: the button the finger was on is activated.
    finishTouch(touch, event);
}

void MenuEx::finishTouch(engine::Touch* touch, engine::Event* event)
{
    if (_state != State::TrackingTouch) {
        return;
    }
    // Hooks and button callbacks may remove the menu from its parent; this reference keeps it
    // alive until the function returns.
    engine::RefPtr<MenuEx> keepMenu(this);
    stopActionByTag(kTouch3DActionTag);
    _state = State::Waiting;
    if (_touch3DActivated) {
        _touch3DActivated = false;
        if (MenuItemSpriteEx* activated = std::exchange(_activatedItem, nullptr)) {
            engine::RefPtr<MenuItemSpriteEx> keepItem(activated);
            if (auto ended = activated->getTouchEndedCallbackReference()) {
                ended(touch, event);
            }
        }
        if (engine::MenuItem* item = std::exchange(_selectedItem, nullptr)) {
            item->unselected();
        }
        return;
    }
    // The member is cleared before the callback runs, and the local reference keeps the button
    // alive if its own callback removes it.
    if (engine::MenuItem* item = std::exchange(_selectedItem, nullptr)) {
        engine::RefPtr<engine::MenuItem> keepItem(item);
        item->unselected();
        item->activate();
    }
}

void MenuEx::removeChild(engine::Node* child, bool cleanup)
{
    // Only the pointer is dropped. The 3D flag stays set, so the release still takes the 3D branch
    // and activates no button.
    if (child && child == _activatedItem) {
        _activatedItem = nullptr;
    }
    engine::Menu::removeChild(child, cleanup);
}

void MenuEx::removeAllChildrenWithCleanup(bool cleanup)
{
    _activatedItem = nullptr;
    engine::Menu::removeAllChildrenWithCleanup(cleanup);
}

void MenuEx::onExit()
{
    stopActionByTag(kTouch3DActionTag);
    _touch3DActivated = false;
    _activatedItem = nullptr;
    engine::Menu::onExit();
}
