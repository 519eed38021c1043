// The design resolution every layout number of the game refers to, fitted to the screen.
#pragma once

#include "engine/base/Geometry.h"

class ScreenResolution
{
public:
    // Portrait, in design points.
    static constexpr float kDesignWidth = 1536.0f;
    static constexpr float kDesignHeight = 2304.0f;
    static const engine::Size designResolutionSize;

    // Sets the design resolution on the director's view with the show-all policy (the whole
    // design area visible, uniformly scaled, bars on the other axis) and logs the design size,
    // the screen size, the view size and the scale, then picks the atlas page for it. Without a
    // view it logs that and does nothing.
    static void setupScreenResolution();

    // A screen that shows the whole design at half its size or less (a frame of up to 768 points
    // wide or 1152 high: the desktop's default window, a 720 x 1280 phone) draws the atlas from
    // its half-size page: each of its pixels then covers at most one of the screen's, and the
    // page takes a quarter of the memory. Larger screens draw from the full page.
    static bool drawsHalfSizeAtlas(const engine::Size& frameSize);
    // Has the atlas drawn from the page that drawsHalfSizeAtlas() picks for the view's frame as
    // it is now: at the launch, and again whenever the frame changes size.
    static void pickAtlasPage();
};
