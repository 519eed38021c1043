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
    // the screen size, the view size and the scale. Without a view it logs that and does nothing.
    static void setupScreenResolution();
};
