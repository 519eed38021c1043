/*
 * Writes small image assets for the rendering tests and compares colours with a tolerance. The
 * atlas and font writers each paint a page, save it as PNG, write the description that names it,
 * and return the description's path. The rectangles painted and those in the text are kept in step
 * by hand, so a change to one needs the same change in the other. File names are appended straight
 * to the directory, which must therefore end with a separator.
 */
#include "RenderFixtures.h"

#include "engine/gfx/Image.h"

#include <cstdlib>
#include <fstream>

namespace engine::test {

namespace {

void fill(Image& image, int x0, int y0, int w, int h, const Color4B& color)
{
    // The far edges are excluded: x0 = 16 and w = 8 paint columns 16 to 23. Nothing is clipped
    // here, so callers keep the rectangle within the image.
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            image.setPixel(x, y, color);
        }
    }
}

void writeText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line endings as written, so the files have the same bytes on every
    // platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace

std::string writeTestAtlas(const std::string& directory)
{
    Image atlas(64, 64);
    fill(atlas, 0, 0, 16, 16, kWhite);
    // Quadrants, as the frame shows them (texture rows run down).
    fill(atlas, 16, 0, 8, 8, kRed);
    fill(atlas, 24, 0, 8, 8, kGreen);
    fill(atlas, 16, 8, 8, 8, kBlue);
    fill(atlas, 24, 8, 8, 8, kYellow);
    // The 16 x 8 frame turned a quarter clockwise into 8 x 16: its left half (red) becomes the
    // region's top half.
    fill(atlas, 32, 0, 8, 8, kRed);
    // The frame's right half, green, becomes the bottom half of the stored region. The plist gives
    // the size before turning, {16,8}, though the region in the atlas is 8 wide and 16 high.
    fill(atlas, 32, 8, 8, 8, kGreen);
    // Only 8 x 8 pixels are stored of a 16 x 16 source. The offset of 4 each way in the plist is
    // (16 - 8) / 2, which pushes them right into one corner of the source.
    fill(atlas, 48, 0, 8, 8, kWhite);
    // Nine-slice panel at (0, 16).
    fill(atlas, 0, 16, 30, 30, kGreen);
    fill(atlas, 10, 26, 10, 10, kBlue);
    // The panel starts at (0, 16) and is 30 square, so its 10-pixel corners start at x 0 or 20 and
    // y 16 or 36.
    for (const int cx : {0, 20}) {
        for (const int cy : {16, 36}) {
            fill(atlas, cx, cy, 10, 10, kRed);
        }
    }
    // A failed save is reported but does not stop the function, so the plist is still written and
    // its path returned.
    EXPECT_TRUE(atlas.saveToFile(directory + "test_atlas.png", true));

    const std::string plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>white.png</key>
    <dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
    <key>quadrants.png</key>
    <dict><key>frame</key><string>{{16,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
    <key>rotated.png</key>
    <dict><key>frame</key><string>{{32,0},{16,8}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{16,8}</string></dict>
    <key>trimmed.png</key>
    <dict><key>frame</key><string>{{48,0},{8,8}}</string><key>offset</key><string>{4,-4}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
    <key>panel.png</key>
    <dict><key>frame</key><string>{{0,16},{30,30}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{30,30}</string></dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>test_atlas.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>
)";
    writeText(directory + "test_atlas.plist", plist);
    return directory + "test_atlas.plist";
}

std::string writeTestBitmapFont(const std::string& directory)
{
    Image page(32, 16);
    fill(page, 0, 0, 8, 10, kWhite);
    fill(page, 10, 0, 6, 10, kWhite);
    EXPECT_TRUE(page.saveToFile(directory + "test_font.png", true));
    // The two boxes on the page are the glyphs for "A" (65) and "1" (49); the space (32) has no
    // pixels, only an advance of 5. Kerning makes a second "A" follow the first by 10 - 2 = 8
    // instead of 10, so a test can tell whether it was applied.
    writeText(
        directory + "test_font.fnt",
        "info face=\"Test Face\" size=12 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 "
        "padding=0,0,0,0 spacing=1,1\n"
        "common lineHeight=14 base=11 scaleW=32 scaleH=16 pages=1 packed=0\n"
        "page id=0 file=\"test_font.png\"\n"
        "chars count=3\n"
        "char id=65   x=0  y=0 width=8 height=10 xoffset=1 yoffset=2 xadvance=10 page=0 chnl=15\n"
        "char id=49   x=10 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7  page=0 chnl=15\n"
        "char id=32   x=0  y=0 width=0 height=0  xoffset=0 yoffset=0 xadvance=5  page=0 chnl=15\n"
        "kernings count=1\n"
        "kerning first=65 second=65 amount=-2\n");
    return directory + "test_font.fnt";
}

::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance)
{
    // Each channel is compared on its own and all four must pass, so a large error in one cannot
    // be hidden by the others. A difference equal to the tolerance still counts as near.
    const int dr = std::abs(actual.r - expected.r);
    const int dg = std::abs(actual.g - expected.g);
    const int db = std::abs(actual.b - expected.b);
    const int da = std::abs(actual.a - expected.a);
    if (dr <= tolerance && dg <= tolerance && db <= tolerance && da <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // The int conversions make the channels print as numbers; byte-sized values would be streamed
    // as characters.
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", "
           << int(actual.a) << ") is not within " << tolerance << " of (" << int(expected.r) << ", "
           << int(expected.g) << ", " << int(expected.b) << ", " << int(expected.a) << ")";
}

} // namespace engine::test
