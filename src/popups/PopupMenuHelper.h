// The button container of every popup: the engine's menu with the buttons' enlarged touch areas
// (the same hit test as MenuEx) and a swallowing listener at fixed priority -128, so popup
// buttons are asked before the popup frames (-1) and before anything in the scenes. Unlike
// MenuEx, a cancelled touch only unselects the pressed button.
//
// A popup that waits in PopupManager's queue is not on screen: its menu is not running, and it
// claims no touch until the popup is shown.
#pragma once

#include "engine/scene/Menu.h"
#include "engine/scene/OwnedTouchListener.h"

class PopupMenuHelper : public engine::Menu
{
public:
    static constexpr int kTouchPriority = -128;

    [[nodiscard]] static PopupMenuHelper* create();
    ~PopupMenuHelper() override = default;
    [[nodiscard]] bool init() override;

    // Named by the behaviour; the game does not call it (tests do).
    void setTouchFixedPriority(int priority);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    engine::MenuItem* getItemForTouch(engine::Touch* touch) override;

protected:
    PopupMenuHelper() = default;

private:
    engine::OwnedTouchListener _ownListener;
};
