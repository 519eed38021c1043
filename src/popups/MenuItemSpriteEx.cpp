/*
 * Builds the button from its images and keeps its touch area, label and hooks. The node-based and
 * frame-name create functions share one init path, which clears the label, the expansion and the
 * 3D hooks; the nine-slice path adds a flag that opens the cap-inset and size setters. The label
 * is placed through a stored position, so it can be put back there after its text changes. When a
 * press begins, the menu reads the touch rectangle and the flag derived from the three hooks, then
 * calls selected() and later unselected(), which swap the images before running their callbacks.
 */
#include "popups/MenuItemSpriteEx.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kTag = "button";

// A sprite of the named frame; nullptr for an empty name or an unknown frame (the sprite logs).
engine::Sprite* spriteOrNone(const std::string& frameName)
{
    return frameName.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frameName);
}

// Adapts an initialiser that takes a pointer to createAutoreleased, which passes a reference, so
// each create function supplies only its init call.
template <typename Init> MenuItemSpriteEx* finish(MenuItemSpriteEx* item, Init&& init)
{
    return engine::createAutoreleased(item, [&](MenuItemSpriteEx& made) { return init(&made); });
}

} // namespace

MenuItemSpriteEx::~MenuItemSpriteEx() = default;

MenuItemSpriteEx* MenuItemSpriteEx::create(engine::Node* normal, engine::Node* selected,
                                           engine::Node* disabled)
{
    return create(normal, selected, disabled, nullptr);
}

MenuItemSpriteEx* MenuItemSpriteEx::create(engine::Node* normal, engine::Node* selected,
                                           engine::Node* disabled, const Callback& callback)
{
    return finish(new MenuItemSpriteEx(), [&](MenuItemSpriteEx* item) {
        return item->initWithNormalSprite(normal, selected, disabled, callback);
    });
}

MenuItemSpriteEx* MenuItemSpriteEx::create(engine::Node* normal, engine::Node* selected,
                                           const Callback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSpriteEx* MenuItemSpriteEx::createWithSpriteFrameName(const std::string& normalFrame,
                                                              const std::string& selectedFrame)
{
    return createWithSpriteFrameName(normalFrame, selectedFrame, std::string());
}

MenuItemSpriteEx* MenuItemSpriteEx::createWithSpriteFrameName(const std::string& normalFrame,
                                                              const std::string& selectedFrame,
                                                              const std::string& disabledFrame)
{
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(normalFrame);
    // Only a missing normal frame is refused here; a selected or disabled image that could not be
    // made goes on to init as null.
    if (!normal) {
        engine::log::warn(kTag, "no button without its normal frame %s", normalFrame.c_str());
        return nullptr;
    }
    return create(normal, spriteOrNone(selectedFrame), spriteOrNone(disabledFrame), nullptr);
}

MenuItemSpriteEx* MenuItemSpriteEx::createWithScale9SpriteFrameName(const std::string& normalFrame,
                                                                    const std::string& selectedFrame)
{
    engine::Scale9Sprite* normal = engine::Scale9Sprite::createWithSpriteFrameName(normalFrame);
    engine::Scale9Sprite* selected = engine::Scale9Sprite::createWithSpriteFrameName(selectedFrame);
    // As with plain sprites, only the normal image is checked. The selected name goes to the
    // sprite factory even when empty, unlike in createWithSpriteFrameName.
    if (!normal) {
        engine::log::warn(kTag, "no nine-slice button without its normal frame %s", normalFrame.c_str());
        return nullptr;
    }
    return finish(new MenuItemSpriteEx(), [&](MenuItemSpriteEx* item) {
        return item->initWithNormalScale9Sprite(normal, selected, nullptr, nullptr);
    });
}

bool MenuItemSpriteEx::initWithNormalSprite(engine::Node* normal, engine::Node* selected,
                                            engine::Node* disabled, const Callback& callback)
{
    if (!engine::MenuItemSprite::initWithNormalSprite(normal, selected, disabled, callback)) {
        return false;
    }
    _touchMoved = nullptr;
    _touchEnded = nullptr;
    _touch3DActivate = nullptr;
    _label = nullptr;
    _labelPosition = engine::Vec2::ZERO;
    _expandLeft = _expandRight = _expandTop = _expandBottom = 0.0f;
    return true;
}

bool MenuItemSpriteEx::initWithNormalScale9Sprite(engine::Node* normal, engine::Node* selected,
                                                  engine::Node* disabled, const Callback& callback)
{
    if (!initWithNormalSprite(normal, selected, disabled, callback)) {
        return false;
    }
    // Set only here, after the shared init has succeeded. Without it setCapInsetImage and
    // setPreferredSizeImage return at once, whatever the images are.
    _isScale9 = true;
    return true;
}

void MenuItemSpriteEx::setExpandTouch(float left, float right, float top, float bottom)
{
    _expandLeft = left;
    _expandRight = right;
    _expandTop = top;
    _expandBottom = bottom;
}

void MenuItemSpriteEx::setExpandTouch(float all)
{
    setExpandTouch(all, all, all, all);
}

// Left and bottom move the origin as well as adding to the size; right and top only add to it. A
// 100 by 40 button with setExpandTouch(30) gives origin (-30, -30) and size 160 by 100.
engine::Rect MenuItemSpriteEx::getTouchRect() const
{
    const engine::Size& size = getContentSize();
    return engine::Rect(-_expandLeft, -_expandBottom, size.width + _expandLeft + _expandRight,
                        size.height + _expandTop + _expandBottom);
}

void MenuItemSpriteEx::setLabelText(const std::string& fontFile, const std::string& text)
{
    // With a label in place only the text changes: `fontFile` is ignored, and the label keeps its
    // stored position instead of returning to the centre.
    if (_label) {
        _label->setString(text);
        moveLabelToStoredPosition();
        return;
    }
    engine::Label* label =
        engine::Label::createWithBMFont(fontFile, text, engine::TextHAlignment::Left, 0.0f);
    if (!label) {
        engine::log::warn(kTag, "the label of a button could not be made from %s", fontFile.c_str());
        return;
    }
    _label = label;
    // The centre is taken from the content size at this moment. After a later resize,
    // setLabelCenter has to be called to centre the label again.
    _labelPosition = getCenter();
    _label->setPosition(_labelPosition);
    _label->setGlobalZOrder(getGlobalZOrder() + 0.1f);
    addChild(_label);
}

void MenuItemSpriteEx::setLabelCenter()
{
    if (_label) {
        _labelPosition = getCenter();
        moveLabelToStoredPosition();
    }
}

void MenuItemSpriteEx::updateLabelPosition()
{
    moveLabelToStoredPosition();
}

// The value is a position in the button's coordinates, not a distance from the centre: (0, 0) puts
// the label at the bottom left corner.
void MenuItemSpriteEx::setLabelOffset(const engine::Vec2& position)
{
    if (_label) {
        _labelPosition = position;
        moveLabelToStoredPosition();
    }
}

void MenuItemSpriteEx::setLabelOffsetX(float x)
{
    // The other coordinate comes from the stored position: a label centred at (50, 20) moves to
    // (10, 20) for x = 10.
    setLabelOffset(engine::Vec2(x, _labelPosition.y));
}

void MenuItemSpriteEx::setLabelOffsetY(float y)
{
    setLabelOffset(engine::Vec2(_labelPosition.x, y));
}

engine::Vec2 MenuItemSpriteEx::getCenter() const
{
    return engine::Vec2(getContentSize().width / 2.0f, getContentSize().height / 2.0f);
}

void MenuItemSpriteEx::moveLabelToStoredPosition()
{
    if (_label) {
        _label->setPosition(_labelPosition);
    }
}

void MenuItemSpriteEx::setCapInsetImage(const engine::Rect& capInsets)
{
    if (!_isScale9) {
        return;
    }
    // The disabled image is left out. The cast skips a null image as well as one that is not
    // nine-slice, so a missing selected image needs no check of its own.
    for (engine::Node* image : {_normalImage, _selectedImage}) {
        if (auto* slices = dynamic_cast<engine::Scale9Sprite*>(image)) {
            slices->setCapInsets(capInsets);
        }
    }
}

void MenuItemSpriteEx::setPreferredSizeImage(const engine::Size& size)
{
    if (!_isScale9) {
        return;
    }
    for (engine::Node* image : {_normalImage, _selectedImage}) {
        if (auto* slices = dynamic_cast<engine::Scale9Sprite*>(image)) {
            slices->setPreferredSize(size);
            // Nine-slice sprites anchor in the middle; the button's images fill it from its corner.
            slices->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            slices->setPosition(engine::Vec2::ZERO);
        }
    }
    // The content size has to follow the images, because getTouchRect and getCenter are computed
    // from it. The label does not move here.
    setContentSize(size);
}

void MenuItemSpriteEx::setGlobalZOrder(float globalZOrder)
{
    // Each part gets its order directly and the base version is not called, which leaves the
    // button's own order alone. Absent images are skipped.
    for (engine::Node* image : {_normalImage, _selectedImage, _disabledImage}) {
        if (image) {
            image->setGlobalZOrder(globalZOrder);
        }
    }
    if (_label) {
        _label->setGlobalZOrder(globalZOrder + 0.1f);
    }
}

void MenuItemSpriteEx::setTouchMovedCallbackReference(const TouchCallback& callback)
{
    // An empty function clears the hook, so the flag is worked out again from all three rather
    // than simply set to true.
    _touchMoved = callback;
    recompute3DCapable();
}

void MenuItemSpriteEx::setTouchEndedCallbackReference(const TouchCallback& callback)
{
    _touchEnded = callback;
    recompute3DCapable();
}

void MenuItemSpriteEx::setTouch3DActivateCallbackReference(const Hook& callback)
{
    _touch3DActivate = callback;
    recompute3DCapable();
}

void MenuItemSpriteEx::recompute3DCapable()
{
    // One hook is enough. In a menu with 3D presses enabled, a button with only an end hook
    // therefore also stops being activated once it is held for the full time.
    _touch3DCapable = static_cast<bool>(_touchMoved) || static_cast<bool>(_touchEnded) ||
                      static_cast<bool>(_touch3DActivate);
}

void MenuItemSpriteEx::selected()
{
    _selected = true;
    // Without a normal image the state is still recorded, but no image changes and the hover
    // callback does not run.
    if (!_normalImage) {
        return;
    }
    if (_disabledImage) {
        _disabledImage->setVisible(false);
    }
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        // With no selected image the normal one stays visible, so the button never goes blank
        // while pressed.
        _normalImage->setVisible(true);
    }
    if (_hover) {
        _hover();
    }
}

void MenuItemSpriteEx::unselected()
{
    _selected = false;
    if (!_normalImage) {
        return;
    }
    _normalImage->setVisible(true);
    if (_selectedImage) {
        _selectedImage->setVisible(false);
    }
    if (_disabledImage) {
        _disabledImage->setVisible(false);
    }
    // This is not limited to abandoned presses: MenuEx calls unselected() before activate() on an
    // ordinary release, so this callback runs ahead of the button's activation.
    if (_cancel) {
        _cancel();
    }
}
