// The building blocks that the game's popups share: the tinted nine-slice tile that carries a
// button, a one-frame button, and the conversion of a screen point into a node's coordinates
// (the corner buttons are placed by where they land on screen).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Menu.h"

#include <string>

namespace engine {
class Node;
class Scale9Sprite;
} // namespace engine
class MenuItemSpriteEx;

class PopupTiles
{
public:
    static constexpr const char* kTileFrame = "btn_layout.png";
    static constexpr float kTileSide = 475.0f;
    // 475 / 2 + 12 to the left and right of the centre, 249 above and below.
    static constexpr float kTileOffsetX = kTileSide / 2.0f + 12.0f;
    static constexpr float kTileOffsetY = 249.0f;
    static constexpr const char* kClickSound = "Sounds/button_click.mp3";

    static engine::Rect tileCapInsets() { return engine::Rect(60.0f, 60.0f, 45.0f, 45.0f); }

    // A nine-slice "btn_layout.png" of `size`, tinted, with cascading opacity; nullptr when the
    // frame is missing (logged).
    static engine::Scale9Sprite* makeTile(const engine::Size& size, const engine::Color3B& tint,
                                          const engine::Vec2& position);
    // A button showing `frame` as both images, with cascading opacity; nullptr when the frame is
    // missing (logged).
    [[nodiscard]] static MenuItemSpriteEx* makeButton(const std::string& frame,
                                                      const engine::MenuItem::Callback& callback,
                                                      const engine::Vec2& position);
    // The night-mode toggle shows the mode it switches to.
    static std::string modeFrame(bool nightOn) { return nightOn ? "sun_btn.png" : "night_btn.png"; }
    // The click, night mode switched over in the settings, `modeButton` showing the new state and
    // events::kChangeMode posted with it.
    static void toggleNightMode(MenuItemSpriteEx* modeButton);
    // Both images of a one-frame button switched to `frame`.
    static void setButtonFrame(MenuItemSpriteEx* button, const std::string& frame);
    // `screenPoint` (world coordinates) in the coordinates of `node`.
    static engine::Vec2 screenPointIn(const engine::Node& node, const engine::Vec2& screenPoint);
};
