// How far apart two colours on a screenshot are for the eye: the contrast ratio of the Web
// Content Accessibility Guidelines (relative luminance of linear sRGB, (L1 + 0.05) / (L2 + 0.05),
// from 1 for equal colours to 21 for black on white), and Rec. 709 luma of the 8-bit channels
// for the tile tests that compare greyscale levels.
//
//   EXPECT_GE(engine::test::contrastRatio(ink, behind), 4.5);
#pragma once

#include "engine/base/Geometry.h"
#include "engine/gfx/Image.h"

namespace engine::test {

// 0 for black, 1 for white.
double relativeLuminance(const Color4B& colour);
// 1 to 21, whichever of the two is lighter.
double contrastRatio(const Color4B& a, const Color4B& b);
// 0 to 255.
double luma709(const Color4B& colour);

// The mean colour of the pixels of `image` in the rectangle [x0, x1) by [y0, y1), clipped to the
// image (a transparent black when nothing is left).
Color4B meanColour(const Image& image, int x0, int y0, int x1, int y1);
// The mean Rec. 709 luma of the same pixels (0 when nothing is left).
double meanLuma(const Image& image, int x0, int y0, int x1, int y1);

} // namespace engine::test
