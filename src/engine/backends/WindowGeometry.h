// Where a window sits on the desktop and how big it is, in screen points, as the player left it:
// the top-left corner of its frame (the window manager's decorations included, so that a window
// put back there does not creep down by a title bar at every start), the size of its drawing
// area, and whether it was full screen (its place and size are then those it goes back to).
#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

struct WindowGeometry
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;

    // True when the window's rectangle lies whole inside one of the displays (their bounds, in
    // the desktop's coordinates).
    bool fitsOneOf(const std::vector<SDL_Rect>& displays) const;

    bool operator==(const WindowGeometry& other) const = default;
};

} // namespace engine
