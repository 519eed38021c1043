/*
 * Makes the tiles and buttons that popups are composed of, and carries out the night mode switch.
 * The makers return nodes that are not yet attached, or nullptr when the frame cannot be loaded,
 * so the caller adds them to its popup or menu. No state is kept here; the mode lives in Setting.
 */
#include "popups/PopupTiles.h"

#include "engine/base/Log.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "shell/SoundHelper.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"

engine::Scale9Sprite* PopupTiles::makeTile(const engine::Size& size, const engine::Color3B& tint,
                                           const engine::Vec2& position)
{
    engine::Scale9Sprite* tile = engine::Scale9Sprite::createWithSpriteFrameName(kTileFrame, tileCapInsets());
    if (!tile) {
        return nullptr;
    }
    tile->setPreferredSize(size);
    tile->setColor(tint);
    tile->setCascadeOpacityEnabled(true);
    tile->setPosition(position);
    return tile;
}

MenuItemSpriteEx* PopupTiles::makeButton(const std::string& frame, const engine::MenuItem::Callback& callback,
                                         const engine::Vec2& position)
{
    // One frame serves as normal and selected image, which is why setButtonFrame has to change
    // both.
    MenuItemSpriteEx* button = MenuItemSpriteEx::createWithSpriteFrameName(frame, frame);
    if (!button) {
        return nullptr;
    }
    button->setCallback(callback);
    button->setCascadeOpacityEnabled(true);
    button->setPosition(position);
    return button;
}

void PopupTiles::setButtonFrame(MenuItemSpriteEx* button, const std::string& frame)
{
    if (!button) {
        return;
    }
    for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        // The cast skips an image that is absent or is not a Sprite. The two are switched
        // separately, so a missing frame is logged for each.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) {
            if (!sprite->setSpriteFrame(frame)) {
                engine::log::warn("popup", "button frame %s is missing; the old one stays", frame.c_str());
            }
        }
    }
}

engine::Vec2 PopupTiles::screenPointIn(const engine::Node& node, const engine::Vec2& screenPoint)
{
    return node.convertToNodeSpace(screenPoint);
}

void PopupTiles::toggleNightMode(MenuItemSpriteEx* modeButton)
{
    SoundHelper::playEffect(kClickSound);
    Setting* setting = Setting::getInstance();
    const bool nightOn = !setting->isNightMode();
    // Stored before the notification goes out, so that an observer reading Setting finds the new
    // mode. Coming from day, nightOn is true, the button changes to the sun and the notification
    // carries true.
    setting->setEnableNightMode(nightOn);
    setButtonFrame(modeButton, modeFrame(nightOn));
    engine::NotificationCenter::getInstance()->postNotification(events::kChangeMode,
                                                                engine::Bool::create(nightOn));
}
