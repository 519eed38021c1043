// How large one texture may be, so that nothing is decoded or drawn into pixels that could never
// become a texture: an image file whose header claims more is refused before it is decoded, and
// a label is clipped to it.
//
// A side is at most what the renderer says its textures take (GL's maximum texture size), and
// never more than kLargestSide whatever a driver claims. Until a renderer has said (the atlas
// decodes while the window and its GL context are being made, and a software renderer names no
// limit) it is kDefaultSide, which every GL ES 2 device the game runs on takes. The pixels of
// one label are bounded apart from that, to a few screens.
//
// Process-wide; read from any thread (a background decode), set by each renderer as it is made.
#pragma once

#include <cstdint>

namespace engine {

class TextureLimits
{
public:
    static constexpr int kDefaultSide = 4096;
    static constexpr int kLargestSide = 8192;
    // Three screens of a large phone (1440 x 3200): far more than any text the game shows.
    static constexpr int64_t kMaxLabelPixels = int64_t{3} * 1440 * 3200;

    // The longest side a texture may have now.
    static int getMaxSide();
    // What a renderer reports (SDL_RendererInfo's max_texture_width and max_texture_height); 0
    // for either (no limit named) keeps the default.
    static void setRendererMaximum(int width, int height);
    // Whether an image of width x height pixels may be made into a texture: both positive and
    // neither longer than getMaxSide().
    static bool allows(int64_t width, int64_t height);
};

} // namespace engine
