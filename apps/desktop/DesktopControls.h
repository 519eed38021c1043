// What the keys and a game controller's buttons do on the desktop, in one place: keyboard play
// and the same with a controller while the game scene is on screen (KeyboardPlay), a highlight
// between the buttons of an open popup or of the menu (ButtonFocus), and the back key.
//
// A controller plays as the keyboard does: the shoulder buttons (or 1, 2, 3) pick a block, the
// d-pad or the left stick (the arrow keys) moves it a cell, A (Enter) drops it, B (Escape) sends
// it home, and otherwise stands for the back key, as Start does: Start opens the pause popup
// during play (sending a held block home first), and with a popup open B and Start close it as
// Escape does (the end-game popup stays). With a popup open, or on the menu, the d-pad (the
// arrow keys) moves the highlight and A (Enter) presses the highlighted button. Y shows a
// placement that fits, as the keyboard's H does.
//
// It listens on the director's event dispatcher from its construction to its destruction; the
// scene and the popups belong to the director.
#pragma once

#include "ButtonFocus.h"
#include "KeyboardPlay.h"

#include "engine/scene/Event.h"

namespace engine {
class EventListenerKeyboard;
class MenuItem;
class Node;
} // namespace engine

class DesktopControls
{
public:
    DesktopControls();
    ~DesktopControls();
    DesktopControls(const DesktopControls&) = delete;
    DesktopControls& operator=(const DesktopControls&) = delete;

    // One pressed key or button.
    void onKey(engine::KeyCode key);
    // After every frame.
    void onFrame();

    const KeyboardPlay& getKeyboard() const { return _keyboard; }
    const ButtonFocus& getFocus() const { return _focus; }

private:
    // The part of the screen whose buttons the highlight moves between: the open popup (its
    // child popup, if it has one), else the menu scene when it is on stage; nullptr during play.
    static engine::Node* buttonsOnScreen();
    // The button the screen is about, highlighted first: the menu's play, the pause popup's
    // resume, the end-game popup's replay; nullptr for other popups (their biggest button).
    static engine::MenuItem* mainButtonOf(engine::Node* buttons);
    // Arrows, Enter and A on the buttons on screen; false for any other key.
    bool onButtonKey(engine::KeyCode key, engine::Node* buttons);
    void onPlayKey(engine::KeyCode key);

    KeyboardPlay _keyboard;
    ButtonFocus _focus;
    engine::EventListenerKeyboard* _listener = nullptr; // the dispatcher's, removed at the end
};
