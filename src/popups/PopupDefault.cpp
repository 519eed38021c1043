/*
 * Builds the frame that popups share, animates it in and out and claims the touches that begin
 * while it is visible. init creates the dimming, the popup node and the button menu; the helpers
 * for adding content fill the last two, so they are for use after init has succeeded. An animated
 * close ends in closePopup(), while the close of a nested popup calls it at once, without a fade.
 */
#include "popups/PopupDefault.h"

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Touch.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupTiles.h"
#include "shell/SoundHelper.h"

namespace {
constexpr const char* kOpenSound = "Sounds/add_block.wav";
constexpr int kButtonMenuZOrder = 2;
} // namespace

PopupDefault* PopupDefault::create(const engine::Size& size)
{
    return engine::createAutoreleased(new PopupDefault(),
                                      [&](PopupDefault& popup) { return popup.init(size); });
}

bool PopupDefault::init(const engine::Size& size)
{
    if (!PopupInterface::init()) {
        return false;
    }
    setContentSize(size);
    // initUI is not virtual, so this builds the base frame even when a derived class has an initUI
    // of its own.
    initUI();
    // The animations use the dimming and the popup node unchecked, so a popup without them must
    // not get through init.
    if (!_layerBlack || !_popupNode || !_buttonMenu) {
        return false;
    }
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setPosition(visible.width / 2.0f, visible.height / 2.0f);
    // The area is in screen coordinates, like touch->getLocation(): in a visible area of 1000 by
    // 2000, a size of 800 by 600 gives a box from (100, 700) to (900, 1300).
    setSwallowTouchArea(engine::Rect(visible.width / 2.0f - size.width / 2.0f,
                                     visible.height / 2.0f - size.height / 2.0f, size.width, size.height));
    return true;
}

void PopupDefault::initUI()
{
    SoundHelper::playEffect(kOpenSound);
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Size window = director->getWinSize();
    _layerBlack =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), window.width, window.height);
    if (_layerBlack) {
        // The popup's origin is the screen centre, so the layer is shifted back by half the
        // visible size.
        _layerBlack->setPosition(-visible.width / 2.0f, -visible.height / 2.0f);
        addChild(_layerBlack);
    }
    _popupNode = engine::Node::create();
    _popupNode->setCascadeOpacityEnabled(true);
    _popupNode->setPosition(engine::Vec2::ZERO);
    addChild(_popupNode);
    _buttonMenu = PopupMenuHelper::create();
    if (_buttonMenu) {
        _buttonMenu->setPosition(engine::Vec2::ZERO);
        // Above the tiles and other content, which addChildPopup adds at the default order.
        _popupNode->addChild(_buttonMenu, kButtonMenuZOrder);
    }
}

void PopupDefault::openPopupAnimation()
{
    setCascadeOpacityEnabled(true);
    // The dimming is animated first, so in the last frame of a close it lands on its end
    // value before the content's closing call takes the popup away.
    _layerBlack->runAction(engine::FadeTo::create(kAnimationSeconds, kDimOpacity));
    // FadeTo and ScaleTo start from the node's current values, so the closed look has to be set
    // first.
    _popupNode->setOpacity(0);
    _popupNode->setScale(kClosedScale);
    _popupNode->runAction(engine::Spawn::create(
        {engine::FadeTo::create(kAnimationSeconds, 255),
         engine::EaseBackOut::create(engine::ScaleTo::create(kAnimationSeconds, 1.0f))}));
}

void PopupDefault::closePopupAnimation()
{
    _layerBlack->runAction(engine::FadeTo::create(kAnimationSeconds, 0));
    _popupNode->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(kAnimationSeconds, 0),
                                engine::ScaleTo::create(kAnimationSeconds, kClosedScale)}),
         engine::CallFunc::create([this] { closePopup(); })}));
}

void PopupDefault::onClosedPopupChild()
{
    PopupInterface::onClosedPopupChild();
    closePopup();
}

bool PopupDefault::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/)
{
    if (!isVisible() || !touch) {
        return false;
    }
    if (getSwallowTouchArea().containsPoint(touch->getLocation())) {
        return true;
    }
    // Runs as the touch begins, not when it ends; the touch is claimed with or without a callback.
    if (_outsideCallback) {
        _outsideCallback();
    }
    return true;
}

void PopupDefault::addButtonToMenu(MenuItemSpriteEx* button)
{
    if (button && _buttonMenu) {
        _buttonMenu->addChild(button);
    }
}

void PopupDefault::addChildPopup(engine::Node* node)
{
    if (node) {
        _popupNode->addChild(node);
    }
}

void PopupDefault::addTileButtons(std::initializer_list<TileButton> tiles)
{
    const engine::Size tileSize(PopupTiles::kTileSide, PopupTiles::kTileSide);
    for (const TileButton& tile : tiles) {
        addChildPopup(PopupTiles::makeTile(tileSize, tile.tint, tile.position));
        *tile.slot = PopupTiles::makeButton(tile.frame, tile.callback, tile.position);
        // A null from makeButton is stored in the slot as it is and skipped here, so users of the
        // slot must check it.
        addButtonToMenu(*tile.slot);
    }
}
