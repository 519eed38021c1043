// The button container of the scenes: the engine's menu, hit-testing with the buttons' enlarged
// touch areas (front-most child first), and optionally turning a press held for a set time
// (0.5 s unless changed) into a "3D" activation: the button's 3D hook runs, the later moves and
// the release go to its touch hooks, and the button is not activated. A cancelled touch
// activates the pressed button, as a release does.
//
//   auto* menu = MenuEx::create();
//   menu->addChild(pauseButton);
//   layer->addChild(menu);
//
// Popups use PopupMenuHelper instead, whose listener has a fixed priority above the scenes'.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/OwnedTouchListener.h"

class MenuItemSpriteEx;

class MenuEx : public engine::Menu
{
public:
    // The tag of the delayed 3D activation on the menu.
    static constexpr int kTouch3DActionTag = 0x3D0A;
    static constexpr float kDefaultTouch3DActivateTime = 0.5f;

    [[nodiscard]] static MenuEx* create();
    ~MenuEx() override = default;
    [[nodiscard]] bool init() override;

    // Named by the behaviour; the game calls neither (tests call the first).
    void setTouch3DActivate(bool enabled) { _touch3DEnabled = enabled; }
    void setTouch3DActivatetime(float seconds) { _touch3DTime = seconds; }
    bool isTouch3DActivated() const { return _touch3DActivated; }

    // Replaces the menu's scene-graph listener with a swallowing one at this fixed priority.
    // Named by the behaviour; the game does not call it (tests do).
    void setTouchFixedPriority(int priority);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    engine::MenuItem* getItemForTouch(engine::Touch* touch) override;
    // A button leaving the menu, or the menu leaving the screen, ends a 3D activation.
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    // The hit test shared with the popups' menu: the front-most visible, enabled item of `menu`
    // whose touch area (enlarged for MenuItemSpriteEx) holds the touch, edges included.
    static engine::MenuItem* findItemForTouch(engine::Node& menu, const engine::Touch& touch);

protected:
    MenuEx() = default;

private:
    void activate3D();
    void finishTouch(engine::Touch* touch, engine::Event* event);

    engine::OwnedTouchListener _ownListener;
    bool _touch3DActivated = false;
    bool _touch3DEnabled = false;
    float _touch3DTime = kDefaultTouch3DActivateTime;
    MenuItemSpriteEx* _activatedItem = nullptr;
};
