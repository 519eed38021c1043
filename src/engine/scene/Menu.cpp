/*
 * Turns a touch into a button press. The menu's listener calls its four touch handlers, which
 * hit-test the child items, move the selection with the finger and run the selected item's
 * callback on release. _state and _selectedItem carry the touch from one handler to the next:
 * onTouchBegan sets both, and the other handlers do nothing unless a touch is being tracked. Items
 * hold their own enabled and selected flags, and a sprite item derives from them which of its
 * images is visible.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

constexpr const char* kTag = "menu";

} // namespace

// --- MenuItem ---

MenuItem::MenuItem() = default;

bool MenuItem::initWithCallback(const Callback& callback)
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = callback;
    _enabled = true;
    _selected = false;
    return true;
}

void MenuItem::activate()
{
    // An empty callback is allowed: the item can still be selected, and activating it does
    // nothing.
    if (_enabled && _callback) {
        _callback(this);
    }
}

void MenuItem::selected()
{
    _selected = true;
}

void MenuItem::unselected()
{
    _selected = false;
}

void MenuItem::setEnabled(bool enabled)
{
    _enabled = enabled;
}

// --- MenuItemSprite ---

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    return createAutoreleased(new MenuItemSprite(), [&](MenuItemSprite& item) {
        return item.initWithNormalSprite(normal, selected, disabled, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback)
{
    if (!initWithCallback(callback)) {
        return false;
    }
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // A button fades and tints as a whole, images included.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

namespace {

// Puts `image` in place of `*slot` on `button`; false (logged) when the image belongs elsewhere.
[[nodiscard]] bool replaceImage(Node* button, Node*& slot, Node* image)
{
    if (image == slot) {
        return true;
    }
    if (image) {
        // Tested before anything changes, so a refused image leaves the old one attached and the
        // slot as it was.
        if (image->getParent()) {
            log::warn(kTag, "a button image already has a parent; ignored");
            return false;
        }
        // Images fill the button's content rectangle from its lower-left corner.
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
        button->addChild(image);
    }
    if (slot) {
        button->removeChild(slot, true);
    }
    slot = image;
    return true;
}

} // namespace

void MenuItemSprite::setNormalImage(Node* image)
{
    // Clearing the image with nullptr succeeds but keeps the last content size, so the button's
    // touch area stays.
    if (replaceImage(this, _normalImage, image) && _normalImage) {
        setContentSize(_normalImage->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    static_cast<void>(replaceImage(this, _selectedImage, image)); // logged; the old image stays
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    static_cast<void>(replaceImage(this, _disabledImage, image)); // logged; the old image stays
    updateImagesVisibility();
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility()
{
    // Missing images fall back to the normal one. A disabled item without a disabled image gives
    // showDisabled = false and showSelected = false, so the normal image stays visible.
    const bool showDisabled = !_enabled && _disabledImage;
    const bool showSelected = !showDisabled && _enabled && _selected && _selectedImage;
    if (_normalImage) {
        _normalImage->setVisible(!showDisabled && !showSelected);
    }
    if (_selectedImage) {
        _selectedImage->setVisible(showSelected);
    }
    if (_disabledImage) {
        _disabledImage->setVisible(showDisabled);
    }
}

// --- Menu ---

Menu* Menu::create()
{
    return createAutoreleased(new Menu(), [&](Menu& menu) { return menu.init(); });
}

bool Menu::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setPosition(Vec2::ZERO);
    setContentSize(Director::getInstance()->getVisibleSize());
    // Fading a popup fades its buttons with it.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    _enabled = true;
    _state = State::Waiting;
    _selectedItem = nullptr;

    // A repeated init() resets the state above but keeps the listener already registered; a second
    // one would report each touch twice.
    if (_touchListener) {
        return true;
    }
    bindTouchHandlers(_touchListener.renew());
    _touchListener.addWithSceneGraphPriority(getEventDispatcher(), this);
    return true;
}

void Menu::bindTouchHandlers(EventListenerTouchOneByOne& listener)
{
    // Through virtual calls, so that a derived menu's rules apply to this listener too.
    listener.onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener.onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener.onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener.onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
}

bool Menu::canClaimTouch() const
{
    if (_state != State::Waiting || !_visible || !_enabled) {
        return false;
    }
    // Node::visit skips the children of a hidden node without touching their own flags, so
    // _visible alone doesn't tell whether this menu is on screen.
    for (const Node* ancestor = _parent; ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) {
            return false;
        }
    }
    return true;
}

bool Menu::onTouchBegan(Touch* touch, Event* /*event*/)
{
    // Returning false leaves the touch unclaimed; a menu that is already tracking one also refuses
    // a second finger here.
    if (!canClaimTouch()) {
        return false;
    }
    MenuItem* item = getItemForTouch(touch);
    if (!item) {
        return false;
    }
    _selectedItem = item;
    _state = State::TrackingTouch;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* /*event*/)
{
    if (_state != State::TrackingTouch) {
        return;
    }
    MenuItem* item = getItemForTouch(touch);
    if (item == _selectedItem) {
        return;
    }
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    // May become nullptr when the finger leaves the items. Tracking goes on, so sliding onto an
    // item later selects it, even if it isn't the one first pressed.
    _selectedItem = item;
    if (item) {
        item->selected();
    }
}

void Menu::onTouchEnded(Touch* /*touch*/, Event* /*event*/)
{
    if (_state != State::TrackingTouch) {
        return;
    }
    // The callback may remove the menu or the item (leaving a screen does both).
    RefPtr<Menu> keepMenu(this);
    // State and selection are reset before the callback runs, so if it takes the menu off stage,
    // onExit finds no touch to cancel.
    _state = State::Waiting;
    // The release point isn't hit-tested again: the selection left by the last began or moved
    // event decides.
    if (MenuItem* item = std::exchange(_selectedItem, nullptr)) {
        RefPtr<MenuItem> keepItem(item);
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* /*touch*/, Event* /*event*/)
{
    if (_state != State::TrackingTouch) {
        return;
    }
    _state = State::Waiting;
    if (MenuItem* item = std::exchange(_selectedItem, nullptr)) {
        item->unselected();
    }
}

MenuItem* Menu::getItemForTouch(Touch* touch)
{
    if (!touch) {
        return nullptr;
    }
    const Vec2 location = touch->getLocation();
    // Front-most first: the reverse of draw order among siblings.
    sortAllChildren();
    for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
        auto* item = dynamic_cast<MenuItem*>(*child);
        // Hidden and disabled items are passed over, not treated as obstacles, so an enabled item
        // beneath one can still take the touch.
        if (!item || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        const Size& size = item->getContentSize();
        const Rect area(0.0f, 0.0f, size.width, size.height);
        // Testing in the item's own space covers scale and rotation. With the menu at the origin,
        // a 100 by 40 item centred at (200, 100) with scale 2 maps a touch at (290, 100) to (95,
        // 20), which is inside.
        if (area.containsPoint(item->convertToNodeSpace(location))) {
            return item;
        }
    }
    return nullptr;
}

void Menu::removeChild(Node* child, bool cleanup)
{
    // Only the pointer is dropped. _state stays as it is, so a touch in progress continues with
    // nothing selected.
    if (child && child == _selectedItem) {
        _selectedItem = nullptr;
    }
    Node::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup)
{
    _selectedItem = nullptr;
    Node::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit()
{
    // Node::onExit pauses the listener, so the end of this touch may not arrive. Left in
    // TrackingTouch, the menu would refuse new touches after entering again.
    if (_state == State::TrackingTouch) {
        if (MenuItem* item = std::exchange(_selectedItem, nullptr)) {
            item->unselected();
        }
        _state = State::Waiting;
    }
    Node::onExit();
}

} // namespace engine
