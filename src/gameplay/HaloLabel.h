// A line of text in the score's font that stays readable on any cell of the board, by day and at
// night: its ink is picked to stand out against the empty cells (dark by day, light at night),
// and a halo of the opposite lightness around every glyph keeps it apart from the coloured tiles
// it may pass over. The halo is eight copies of the text pushed a few points out in every
// direction and drawn under it. A line that may stand over a board full of tiles can also have a
// rounded plate of the halo's colour behind it (addPlate).
//
// Its position is the middle of the text (the node itself has no size: textSize() says how much
// room the text takes). Opacity cascades to the copies, so a fade fades the whole.
// The nine labels are children, made with it; a new text renders them once, and a frame that does
// not change the text allocates nothing.
#pragma once

#include "engine/scene/Node.h"

#include <array>
#include <string>

namespace engine {
class Label;
class Scale9Sprite;
} // namespace engine

class HaloLabel : public engine::Node
{
public:
    static constexpr const char* kFont = "Font/Digitalt.ttf"; // the score's
    // Ink and halo by day (the ink 6.6:1 against a white cell and against its halo) and at night
    // (about 12:1 against an empty cell, 12.5:1 against its halo).
    static constexpr engine::Color3B kDayInk{24, 96, 150};
    static constexpr engine::Color3B kDayHalo{255, 255, 255};
    static constexpr engine::Color3B kNightInk{200, 210, 255};
    static constexpr engine::Color3B kNightHalo{15, 15, 15};
    static constexpr const char* kPlateFrame = "btn_layout.png";
    static constexpr uint8_t kPlateOpacity = 240;

    // nullptr (logged by the label) when the font cannot be opened.
    [[nodiscard]] static HaloLabel* create(const std::string& text, float fontSize);
    using engine::Node::init;
    [[nodiscard]] bool init(const std::string& text, float fontSize);

    // The plate, `margin` beyond the text on every side, and following it; false (logged by the
    // sprite) when its frame is missing, and the text goes on without it.
    bool addPlate(const engine::Size& margin);
    void setString(const std::string& text);
    const std::string& getString() const;
    // The room the text takes, without its halo.
    engine::Size textSize() const;
    void applyNightLook(bool night);

    // The text in front, and the copy pushed out towards `direction` (0 to 7, counter-clockwise
    // from the right); for tests.
    engine::Label* getInk() const { return _ink; }
    engine::Label* getHalo(int direction) const { return _halo.at(static_cast<size_t>(direction)); }
    engine::Scale9Sprite* getPlate() const { return _plate; }

protected:
    HaloLabel() = default;

private:
    void fitPlate();

    // Non-owning: children of this node.
    engine::Label* _ink = nullptr;
    std::array<engine::Label*, 8> _halo{};
    engine::Scale9Sprite* _plate = nullptr;
    engine::Size _plateMargin;
    bool _night = false;
};
