// A short message at the bottom of the screen for two seconds (where a shared picture went,
// that the desktop has no store), above every scene and popup: white text in the game's face
// on a dark rounded band, the same by day and at night, where it reads on the light and on the
// dark screens alike. It fades in and out within its two seconds, takes no touch (what lies
// under it goes on answering), and a new toast replaces the one on show.
//
//   Toast::show("Picture saved in ~/Pictures\nVexel 2027-01-02 14-03-22.png");
//
// It is a child of the overlay (the popup manager, Director::getNotificationNode), or of the
// running scene while there is none; it removes itself. Main thread only.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Label;
} // namespace engine

class Toast : public engine::Node
{
public:
    static constexpr float kShowSeconds = 2.0f; // from its first frame until it is gone
    static constexpr float kFadeSeconds = 0.2f; // in, and out, within those two seconds
    // Its centre above the bottom of the screen: two lines stay clear of the end-game popup's
    // continue tile and beside its view button.
    static constexpr float kBottomGap = 130.0f;
    static constexpr float kFontSize = 58.0f;
    static constexpr float kMargin = 120.0f; // the narrowest gap to the screen's sides
    static constexpr int kTag = 0x7045; // how the overlay finds the toast on show
    static constexpr int kZOrder = 1000; // above every popup
    // Quicksand, the face of the popups' bitmap font, as a TrueType font: it also has the
    // accented letters that folder names in many languages have.
    static constexpr const char* kFont = "Font/futura light bt.ttf";

    // Shows `text` (lines broken at "\n"); nullptr when it cannot be built or shown (logged).
    static Toast* show(const std::string& text);
    // The toast on show, or nullptr.
    static Toast* current();

    engine::Label* getLabel() const { return _label; }

protected:
    Toast() = default;
    [[nodiscard]] bool initWithText(const std::string& text);

private:
    engine::Label* _label = nullptr;
};
