// Small drawing fixtures for the render tests: a 64 x 64 atlas with frames whose colours tell
// where each texel landed, and a two-glyph bitmap font, written into a test's temporary
// directory; plus a colour comparison with a tolerance for filtering and blending.
#pragma once

#include "engine/base/Geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {

constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kGreen(0, 255, 0, 255);
constexpr Color4B kBlue(0, 0, 255, 255);
constexpr Color4B kYellow(255, 255, 0, 255);
constexpr Color4B kWhite(255, 255, 255, 255);
constexpr Color4B kBlack(0, 0, 0, 255);

// Frames of the atlas written by writeTestAtlas:
//   "white.png"      16 x 16 white
//   "quadrants.png"  16 x 16: top-left red, top-right green, bottom-left blue, bottom-right yellow
//   "rotated.png"    16 x 8, stored turned in the texture: left half red, right half green
//   "trimmed.png"    16 x 16 original, only its white bottom-right 8 x 8 quarter stored
//   "panel.png"      30 x 30 nine-slice: 10 x 10 red corners, green edges, blue centre
// Returns the plist's path.
std::string writeTestAtlas(const std::string& directory);

// "test_font.fnt" with page "test_font.png": 'A' (8 x 10 white, xoffset 1, yoffset 2,
// xadvance 10), '1' (6 x 10, xadvance 7), ' ' (xadvance 5); line height 14; kerning A,A = -2.
// Returns the .fnt path.
std::string writeTestBitmapFont(const std::string& directory);

// The DejaVu font that Debian's fonts-dejavu-core installs.
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance = 8);

} // namespace engine::test
