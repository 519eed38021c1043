// The game's button: the engine's sprite button plus a touch area that reaches beyond its images
// (setExpandTouch), an optional bitmap-font label, nine-slice images, hover and cancel callbacks
// (run on every selection and unselection), and hooks for a press held long enough to become a
// "3D" activation (see MenuEx).
//
//   auto* home = MenuItemSpriteEx::createWithSpriteFrameName("home_btn.png", "home_btn.png");
//   home->setCallback([](engine::Ref*) { ... });
//   home->setExpandTouch(30);            // reacts up to 30 points outside the image
//
// Press feedback is only the swap to the selected image: a button whose two frames are the same
// shows no change while pressed. Images are children of the button; the label draws over them.
#pragma once

#include "engine/scene/Menu.h"

#include <functional>
#include <string>

namespace engine {
class Event;
class Label;
class Touch;
} // namespace engine

class MenuItemSpriteEx : public engine::MenuItemSprite
{
public:
    using TouchCallback = std::function<void(engine::Touch*, engine::Event*)>;
    using Hook = std::function<void()>;

    [[nodiscard]] static MenuItemSpriteEx* create(engine::Node* normal, engine::Node* selected,
                                                  engine::Node* disabled);
    [[nodiscard]] static MenuItemSpriteEx* create(engine::Node* normal, engine::Node* selected,
                                                  engine::Node* disabled, const Callback& callback);
    [[nodiscard]] static MenuItemSpriteEx* create(engine::Node* normal, engine::Node* selected,
                                                  const Callback& callback);
    // An empty selected (or disabled) name means no such image. nullptr when a named frame is
    // not in the frame cache (logged).
    [[nodiscard]] static MenuItemSpriteEx* createWithSpriteFrameName(const std::string& normalFrame,
                                                                     const std::string& selectedFrame);
    [[nodiscard]] static MenuItemSpriteEx* createWithSpriteFrameName(const std::string& normalFrame,
                                                                     const std::string& selectedFrame,
                                                                     const std::string& disabledFrame);
    // Both images nine-slice sprites of the named frames.
    // Named by the behaviour; the game does not call it (tests do).
    [[nodiscard]] static MenuItemSpriteEx* createWithScale9SpriteFrameName(const std::string& normalFrame,
                                                                           const std::string& selectedFrame);

    ~MenuItemSpriteEx() override;

    [[nodiscard]] bool initWithNormalSprite(engine::Node* normal, engine::Node* selected,
                                            engine::Node* disabled, const Callback& callback) override;
    [[nodiscard]] bool initWithNormalScale9Sprite(engine::Node* normal, engine::Node* selected,
                                                  engine::Node* disabled, const Callback& callback);

    // How far the touch area reaches beyond the content rectangle on each side.
    void setExpandTouch(float left, float right, float top, float bottom);
    void setExpandTouch(float all);
    // The touch area in the button's own coordinates.
    engine::Rect getTouchRect() const;

    // The label. Named by the behaviour; the game calls none of these but setLabelOffset (tests
    // call all but setLabelCenter and updateLabelPosition).
    // Creates the label (left-aligned, centred on the button) or changes its text.
    void setLabelText(const std::string& fontFile, const std::string& text);
    void setLabelCenter();
    void updateLabelPosition();
    // Without a label these change nothing, the stored position included.
    void setLabelOffset(const engine::Vec2& position);
    void setLabelOffsetX(float x);
    void setLabelOffsetY(float y);
    engine::Label* getLabel() const { return _label; }
    engine::Vec2 getCenter() const;

    // Nine-slice buttons only. Named by the behaviour; the game calls neither (tests call the
    // second).
    void setCapInsetImage(const engine::Rect& capInsets);
    void setPreferredSizeImage(const engine::Size& size);
    bool isScale9() const { return _isScale9; }

    // Images at z, the label at z + 0.1; the button's own order does not change.
    void setGlobalZOrder(float globalZOrder) override;

    // Named by the behaviour; the game calls none of these three (tests do).
    void setTouchMovedCallbackReference(const TouchCallback& callback);
    void setTouchEndedCallbackReference(const TouchCallback& callback);
    void setTouch3DActivateCallbackReference(const Hook& callback);
    TouchCallback getTouchMovedCallbackReference() const { return _touchMoved; }
    TouchCallback getTouchEndedCallbackReference() const { return _touchEnded; }
    Hook getTouch3DActivateCallbackReference() const { return _touch3DActivate; }
    // True exactly when one of the three hooks above is set.
    bool isTouch3DActivate() const { return _touch3DCapable; }

    void setHoverCallback(const Hook& callback) { _hover = callback; }
    void setCanelCallback(const Hook& callback) { _cancel = callback; }

    void selected() override;
    void unselected() override;

protected:
    MenuItemSpriteEx() = default;

private:
    void recompute3DCapable();
    void moveLabelToStoredPosition();

    engine::Label* _label = nullptr;
    engine::Vec2 _labelPosition;
    float _expandLeft = 0.0f;
    float _expandRight = 0.0f;
    float _expandTop = 0.0f;
    float _expandBottom = 0.0f;
    bool _isScale9 = false;
    TouchCallback _touchMoved;
    TouchCallback _touchEnded;
    Hook _touch3DActivate;
    bool _touch3DCapable = false;
    Hook _hover;
    Hook _cancel;
};
