// The standard popup: a dimmed background over the whole window (black at 150 of 255), a popup
// node that holds the content and that the open and close animations scale and fade, and a
// button menu (PopupMenuHelper) inside the popup node. The popup sits at the centre of the
// visible area, so content is laid out around (0, 0); it swallows every touch while shown, and
// a touch outside its size-by-size box also runs the outside callback.
//
// Open: the popup node goes from opacity 0 and scale 0.85 to 255 and 1.0 (back-out ease) in
// 0.15 s. Close: to 0 and 0.85 in 0.15 s, the dimming to 0, then closePopup().
//
// A concrete popup's create(size) runs its own init(size), which runs PopupDefault::init(size)
// and then builds its content; see PopupPause and PopupEndGame.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Menu.h"
#include "popups/PopupInterface.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {
class LayerColor;
} // namespace engine
class MenuItemSpriteEx;
class PopupMenuHelper;

class PopupDefault : public PopupInterface
{
public:
    static constexpr float kAnimationSeconds = 0.15f;
    static constexpr float kClosedScale = 0.85f;
    static constexpr uint8_t kDimOpacity = 150;

    [[nodiscard]] static PopupDefault* create(const engine::Size& size);

    using PopupInterface::init;
    [[nodiscard]] virtual bool init(const engine::Size& size);

    PopupType getPopupType() const override { return PopupTypeDefault; }
    void openPopupAnimation() override;
    void closePopupAnimation() override;
    // Closing a nested popup closes this one too.
    void onClosedPopupChild() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Named by the behaviour; the game does not call it (tests do).
    void setOutSideCallback(const std::function<void()>& callback) { _outsideCallback = callback; }
    void addButtonToMenu(MenuItemSpriteEx* button);
    // Content goes into the popup node.
    void addChildPopup(engine::Node* node);
    engine::Node* getPopupNode() const { return _popupNode; }
    // Named by the behaviour; the game does not call it (tests do).
    engine::LayerColor* getLayerBlack() const { return _layerBlack; }
    PopupMenuHelper* getButtonMenu() const { return _buttonMenu; }

protected:
    PopupDefault() = default;
    // The frame: start sound, dimming, popup node and button menu.
    void initUI();

    // One square tile of a popup's button grid and the button on it, stored in `slot`.
    struct TileButton
    {
        engine::Vec2 position;
        engine::Color3B tint;
        std::string frame;
        engine::MenuItem::Callback callback;
        MenuItemSpriteEx** slot;
    };
    // Each tile goes into the popup node, each button into the button menu, in the order given.
    void addTileButtons(std::initializer_list<TileButton> tiles);

    std::function<void()> _outsideCallback;
    engine::LayerColor* _layerBlack = nullptr;
    engine::Node* _popupNode = nullptr;
    PopupMenuHelper* _buttonMenu = nullptr;
};
