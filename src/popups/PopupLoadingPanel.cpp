/*
 * Builds a dark veil and a turning gear around the centre of the screen and claims touches over
 * the whole visible area. Opening and closing merely switch visibility, so taking the panel off
 * the stage is left to its holder.
 */
#include "popups/PopupLoadingPanel.h"

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

PopupLoadingPanel* PopupLoadingPanel::create()
{
    return engine::createAutoreleased(new PopupLoadingPanel(),
                                      [&](PopupLoadingPanel& panel) { return panel.init(); });
}

bool PopupLoadingPanel::init()
{
    if (!PopupInterface::init()) {
        return false;
    }
    initUI();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    setPosition(visible.width / 2.0f, visible.height / 2.0f);
    setContentSize(visible);
    // The area is in world coordinates, so it starts at (0, 0) although the panel itself sits at
    // the screen's centre.
    setSwallowTouchArea(engine::Rect(0.0f, 0.0f, visible.width, visible.height));
    return true;
}

void PopupLoadingPanel::initUI()
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Size window = director->getWinSize();
    _veil = engine::LayerColor::create(engine::Color4B(0, 0, 0, kVeilOpacity), window.width, window.height);
    if (_veil) {
        // The panel's origin is the screen's centre; moving back by half the visible size puts the
        // veil's corner at the screen's corner.
        _veil->setPosition(-visible.width / 2.0f, -visible.height / 2.0f);
        addChild(_veil);
    }
    _spinner = engine::Sprite::createWithSpriteFrameName("settng_btn.png");
    if (_spinner) {
        _spinner->setPosition(0.0f, 15.0f);
        _spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnSeconds, 360.0f)));
        addChild(_spinner);
    }
}

void PopupLoadingPanel::setContent(const std::string& /*text*/)
{
}

void PopupLoadingPanel::openPopupAnimation()
{
    setVisible(true);
}

void PopupLoadingPanel::closePopupAnimation()
{
    // A hidden panel is still attached and still claims touches until it is removed.
    setVisible(false);
}
