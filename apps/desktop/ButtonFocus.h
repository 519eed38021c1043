// A highlight for players without a pointer: the arrow keys (a controller's d-pad) move it
// between the buttons on screen, and Enter (a controller's A) presses the button it is on, with
// a tap at the button's centre through the same touches as the mouse, so the button's own
// rules decide what happens. The buttons are those of one part of the screen, the "root": the
// open popup, or the menu scene.
//
// Nothing is highlighted until the first such key; that key highlights the button the screen
// is about (the one the caller names: play, resume, replay; else the biggest) instead of
// acting. A ring (FocusRing) is drawn round the highlighted button as the player sees it (the
// tile under its icon, when it has one), above everything else of its root, and follows it; it
// goes when the button is hidden or disabled, or its root leaves the screen.
//
// It keeps the highlighted button and the ring alive (retained) while they are shown, and
// compares its root only.
#pragma once

#include "FocusRing.h"

#include "engine/base/Ref.h"
#include "engine/scene/Menu.h"

#include <vector>

class ButtonFocus
{
public:
    enum class Direction
    {
        Left,
        Right,
        Up,
        Down,
    };

    // Above everything a root holds.
    static constexpr int kRingZOrder = 1 << 20;

    ~ButtonFocus();

    // Moves the highlight to the nearest button that way (none that way: it stays); without a
    // highlight, highlights `preferred` (or the biggest button). False when `root` has no button.
    bool move(engine::Node* root, Direction direction, engine::MenuItem* preferred = nullptr);
    // Presses the highlighted button, or highlights as move() does when none is; false when
    // `root` has no button.
    bool press(engine::Node* root, engine::MenuItem* preferred = nullptr);
    // The root now on screen (nullptr: none): the highlight goes when it is not its own, and the
    // ring follows the button.
    void onFrame(engine::Node* root);
    // The highlighted button, or nullptr.
    engine::MenuItem* getHighlighted() const { return _item.get(); }
    const FocusRing* getRing() const { return _ring.get(); }

    // The buttons of `root` a player could press now: shown (their menus and every ancestor up
    // to the root too), enabled, in enabled menus; in the order of the node tree.
    static std::vector<engine::MenuItem*> pressableButtons(engine::Node& root);

private:
    // False when the highlighted button is no longer one of `root`'s pressable buttons.
    bool stillPressable(engine::Node* root) const;
    // The first highlight: `preferred` when it can be pressed, else the biggest button.
    void highlightFirst(engine::Node* root, const std::vector<engine::MenuItem*>& buttons,
                        engine::MenuItem* preferred);
    void highlight(engine::Node* root, engine::MenuItem* item);
    void drop();

    engine::Node* _root = nullptr; // compared only
    engine::RefPtr<engine::MenuItem> _item;
    engine::RefPtr<FocusRing> _ring;
};
