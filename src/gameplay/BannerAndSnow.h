// What lies over the play: the snow (z-order 1000) and, above it, the two dark strips that stand
// behind the host's banner ad, at the bottom of the screen and, at the end of a game, at the top
// (z-order 1001); and the ground the snow lands on, which follows the bottom strip. The bottom
// strip holds the hidden "Reserved Ads" label.
//
// Every second the game scene lets the bottom strip follow the banner (followBanner): with the
// setting getSnowLieOnBanner on, shown at the banner's height while the ads manager reports a
// banner shown (never above the room under the tray), and the snow's ground
// (SnowFlake::gloGroundFlor) raised to it; hidden, with the ground at 0, otherwise. With the
// setting off the ground is 0 and the strip is left as it is.
//
// The layers are children of the scene layer, which owns them; this holds non-owning pointers.
// A layer that could not be made is logged once and left out (the game plays without snow, or
// without the strips), and every call here then passes it over.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class LayerColor;
class Node;
} // namespace engine
class LayerSnowFlake;

class BannerAndSnow
{
public:
    static constexpr float kStripHeight = 220.0f;
    static constexpr float kTopStripBelowTop = 200.0f; // the top strip's bottom, below the top edge
    static constexpr int kSnowZOrder = 1000;

    BannerAndSnow(engine::Node& scene, const engine::Size& visible) : _scene(scene), _visible(visible) {}

    // The two strips, hidden, in the dark colour (made in `made` first, as the scene's layers are).
    // False (logged) when they cannot be made: the game cannot go on without them.
    [[nodiscard]] bool makeStrips(const engine::Color3B& made);
    // The snow layer, visible exactly when the snow setting is on, under the strips.
    void makeSnow();

    // Asks the ads manager to show the banner (it stays down while a game is over).
    void showBanner();
    void setBottomStripShown(bool shown);
    void setTopStripShown(bool shown);
    // One banner check (see above); the strip never rises above `roomBelowTray`.
    void followBanner(float roomBelowTray);

    void showSnow(bool visible);
    // Visible exactly when the snow setting is on.
    void selfShowSnow();
    // No flakes, creation starting over.
    void resetSnow();
    void applyNightLook(bool night);

    engine::LayerColor* getBottomStrip() const { return _bottomStrip; }
    engine::LayerColor* getTopStrip() const { return _topStrip; }
    LayerSnowFlake* getSnowLayer() const { return _snowLayer; }

private:
    engine::Node& _scene;
    engine::Size _visible;
    engine::LayerColor* _bottomStrip = nullptr;
    engine::LayerColor* _topStrip = nullptr;
    LayerSnowFlake* _snowLayer = nullptr;
};
