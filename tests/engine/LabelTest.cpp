// Labels: TrueType and bitmap-font text lands inside the label's box, breaks lines and aligns;
// a missing font fails cleanly.
#include "RenderFixtures.h"

#include "engine/base/Log.h"
#include "engine/gfx/BMFont.h"
#include "engine/gfx/BMFontCache.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Bright pixels inside and outside a design rectangle (one design point per pixel).
struct Coverage
{
    int inside = 0;
    int outside = 0;
};

// Goes over the whole frame and sorts the bright pixels by whether their centres fall in the box.
// It reads the frame as last drawn, so a step of the renderer has to come first.
Coverage coverage(const HeadlessRender& render, const Rect& box)
{
    Coverage result;
    const Image& frame = render.frame();
    for (int y = 0; y < frame.getHeight(); ++y) {
        for (int x = 0; x < frame.getWidth(); ++x) {
            const Color4B p = frame.getPixel(x, y);
            // Adds the three channels and skips sums below 192, which leaves out the black
            // background and faint glyph edges. Pure red, at 255, still counts.
            if (p.r + p.g + p.b < 3 * 64) {
                continue;
            }
            // The pixel's centre in design space (y up).
            const Vec2 design(static_cast<float>(x) + 0.5f, static_cast<float>(frame.getHeight() - y) - 0.5f);
            (box.containsPoint(design) ? result.inside : result.outside)++;
        }
    }
    return result;
}

// Gives each test a running, empty scene on a black frame of 400 x 300. The design size equals the
// frame size, which coverage() relies on when it treats one pixel as one design point.
class LabelDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test draws without a
        // renderer.
        ASSERT_TRUE(_render.ok());
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    // The bounding box is in the parent's space. It can be compared with design points because the
    // tests add their labels straight to the scene.
    Rect boxOf(const Label* label) const { return label->getBoundingBox(); }

    // Declared before the renderer and so destroyed after it: the font files outlast whatever
    // draws from them.
    TempDataDir _data;
    HeadlessRender _render{400, 300, Size(400, 300)};
    Scene* _scene = nullptr;
};

TEST_F(LabelDrawing, TrueTypeGlyphsAppearInsideTheBoundingBox)
{
    Label* label = Label::createWithTTF("Vexel 1234", kDejaVuSans, 40);
    ASSERT_NE(label, nullptr);
    label->setPosition(200, 150);
    // The tilt makes the box the one around the rotated label, so the check for bright pixels
    // outside also covers how the rotation enters it.
    label->setRotation(10);
    _scene->addChild(label);
    _render.step();

    EXPECT_GT(label->getContentSize().width, 150.0f);
    EXPECT_GT(label->getContentSize().height, 30.0f);
    const Coverage c = coverage(_render, boxOf(label));
    // A lower bound well above stray pixels: without it, a label that drew nothing would pass the
    // check that nothing lies outside.
    EXPECT_GT(c.inside, 300);
    EXPECT_EQ(c.outside, 0);
}

TEST_F(LabelDrawing, TrueTypeTextIsTintedAndReRenderedWhenItChanges)
{
    Label* label = Label::createWithTTF("I", kDejaVuSans, 60);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->setPosition(200, 150);
    _scene->addChild(label);
    // Read before the text changes. The new width is then expected at once, with no frame drawn in
    // between.
    const float narrow = label->getContentSize().width;
    label->setString("IIIIIIII");
    // Eight letters need not be exactly eight times as wide as one, so more than four times is
    // enough to show that the text was measured again.
    EXPECT_GT(label->getContentSize().width, 4 * narrow);
    _render.step();

    const Coverage c = coverage(_render, boxOf(label));
    EXPECT_GT(c.inside, 200);
    EXPECT_EQ(c.outside, 0);
    // Every bright pixel is red: the white glyphs took the text colour.
    const Image& frame = _render.frame();
    for (int y = 0; y < frame.getHeight(); ++y) {
        for (int x = 0; x < frame.getWidth(); ++x) {
            const Color4B p = frame.getPixel(x, y);
            // Looks at each pixel of the frame, dark ones included; the slack of 1 is for rounding
            // in blending. ASSERT ends the test at the first bad pixel instead of reporting
            // thousands.
            ASSERT_LE(p.g, 1) << x << ", " << y;
        }
    }
}

TEST_F(LabelDrawing, LinesBreakAtNewlinesAndAlignWithinTheDimensions)
{
    Label* one = Label::createWithTTF("Line", kDejaVuSans, 30);
    Label* two = Label::createWithTTF("Line\nLine", kDejaVuSans, 30);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getLineCount(), 2u);
    // 1.8 instead of 2 leaves room for a line distance that differs from the height of a single
    // line. The width must be equal, since both labels have the same widest line.
    EXPECT_GT(two->getContentSize().height, 1.8f * one->getContentSize().height);
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);

    // A fixed width breaks at spaces and right alignment pushes the text to the right.
    Label* boxed = Label::createWithTTF("aaa bbb ccc", kDejaVuSans, 30, Size(120, 0), TextHAlignment::Right);
    ASSERT_NE(boxed, nullptr);
    EXPECT_GE(boxed->getLineCount(), 2u);
    // The label keeps the width it was given, whatever its broken lines measure.
    EXPECT_FLOAT_EQ(boxed->getContentSize().width, 120.0f);
    boxed->setPosition(200, 150);
    _scene->addChild(boxed);
    _render.step();
    const Rect box = boxOf(boxed);
    // Compares two strips 30 wide at the box's left and right edges. Lines pushed to the right end
    // at the right edge and leave their gaps on the left, so the right strip holds more bright
    // pixels.
    const Coverage left = coverage(_render, Rect(box.getMinX(), box.getMinY(), 30, box.size.height));
    const Coverage right = coverage(_render, Rect(box.getMaxX() - 30, box.getMinY(), 30, box.size.height));
    EXPECT_GT(right.inside, left.inside);
}

TEST_F(LabelDrawing, BitmapFontLaysOutGlyphsWithOffsetsAdvanceAndKerning)
{
    const std::string fnt = writeTestBitmapFont(_data.path());
    Label* label = Label::createWithBMFont(fnt, "AA");
    ASSERT_NE(label, nullptr);
    // 10 + (10 - 2), one line of 14.
    EXPECT_EQ(label->getContentSize(), Size(18, 14));
    // With the lower left corner as anchor and a scale of 4, label point (x, y) lands at design
    // point (100 + 4x, 100 + 4y), the form in which the probes below are written.
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(100, 100);
    label->setScale(4.0f);
    _scene->addChild(label);
    _render.step();

    // First A: x 1..9, y 2..12 in the label; the second starts at 8 + 1 = 9 after kerning.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 5, 100 + 4 * 7}), kWhite));
    // x 13 is inside the second A, which starts at 9; the probe before it, at x 5, is inside the
    // first. Both are at y 7, the middle of the line.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 13, 100 + 4 * 7}), kWhite));
    // Three probes just off the first glyph: left of its offset, above its top at 12 and below its
    // foot at 2. The last argument of 0 asks for exact black, so not even a blended edge may reach
    // them.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 0.5f, 100 + 4 * 7}), kBlack, 0));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 5, 100 + 4 * 13}), kBlack, 0));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 5, 100 + 4 * 1}), kBlack, 0));

    // The second line is the wider one: 7 for the 1, 5 for the space and 10 for the A make 22. Two
    // lines of 14 make 28.
    label->setString("1\n1 A");
    EXPECT_EQ(label->getLineCount(), 2u);
    EXPECT_EQ(label->getContentSize(), Size(7 + 5 + 10, 28));
}

TEST_F(LabelDrawing, BitmapLabelCentresItsLines)
{
    const std::string fnt = writeTestBitmapFont(_data.path());
    Label* label = Label::createWithBMFont(fnt, "1\nAAA", TextHAlignment::Center);
    ASSERT_NE(label, nullptr);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(100, 100);
    label->setScale(4.0f);
    _scene->addChild(label);
    _render.step();
    // "AAA" is 26 wide, "1" 7: the 1 starts at floor((26 - 7) / 2) = 9 on the top line.
    EXPECT_EQ(label->getContentSize(), Size(26, 28));
    // The 1 takes up x 9 to 16 of the top line, whose middle is y 21, so x 12 hits it. x 4 would
    // lie within the 1 if the line were left-aligned, and must be black when it is centred.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 12, 100 + 4 * 21}), kWhite));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({100 + 4 * 4, 100 + 4 * 21}), kBlack, 0));
}

TEST(Label, MissingOrDamagedFontsGiveNoLabelAndANamedLogLine)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    auto mentioned = [&logs](const std::string& name) { return logs.mentions(name); };
    // A font that cannot be had gives null instead of an empty label, so callers have to check the
    // result. The log must name the file at fault.
    EXPECT_EQ(Label::createWithTTF("x", data.file("nofont.ttf"), 20), nullptr);
    EXPECT_TRUE(mentioned("nofont.ttf"));
    EXPECT_EQ(Label::createWithBMFont(data.file("nofont.fnt"), "1"), nullptr);
    EXPECT_TRUE(mentioned("nofont.fnt"));

    const std::string fnt = writeTestBitmapFont(data.path());
    // The font description stays whole and only its page image is gone, so the log has to name the
    // image, not the .fnt file.
    std::remove(data.file("test_font.png").c_str());
    EXPECT_EQ(Label::createWithBMFont(fnt, "1"), nullptr);
    EXPECT_TRUE(mentioned("test_font.png"));
}

// Outside text (a link from the configuration, say) may be of any length: what one label makes
// of it stays within one texture and a few screens, drawn as far as that reaches, and the label
// says so once, without writing the whole text to the log.
TEST(Label, TextLargerThanATextureMayBeIsClippedToItAndSaidOnce)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    // Picks the clipping warnings out of whatever else labels log. It gathers them anew on each
    // call, so the counts below are running totals for the whole test.
    const auto clippingLines = [&logs] {
        std::vector<std::string> lines;
        for (const std::string& message : logs.messages(log::Level::Warning, "label")) {
            if (message.find("larger than a label may draw") != std::string::npos) {
                lines.push_back(message);
            }
        }
        return lines;
    };
    TextureLimits::setRendererMaximum(512, 512);

    const std::string longLine = "Download here: " + std::string(2000, 'W');
    Label* wide = Label::createWithTTF(longLine, kDejaVuSans, 20);
    ASSERT_NE(wide, nullptr);
    EXPECT_LE(wide->getContentSize().width, 512.0f);
    // Together with the bound above this puts the width between 480 and 512: the text is cut near
    // the limit, not dropped or shrunk to a short stub.
    EXPECT_GT(wide->getContentSize().width, 480.0f) << "drawn as far as a texture reaches";
    // A different text that is also too long makes the label lay itself out again, yet the count
    // must stay at one.
    wide->setString(longLine + "W");
    ASSERT_EQ(clippingLines().size(), 1u) << "said once per label";
    // The text has over 2000 characters, so a line under 200 cannot be quoting it whole.
    EXPECT_LT(clippingLines()[0].size(), 200u) << clippingLines()[0];

    std::string manyLines;
    for (int i = 0; i < 200; ++i) {
        manyLines += "line\n";
    }
    Label* tall = Label::createWithTTF(manyLines, kDejaVuSans, 20);
    ASSERT_NE(tall, nullptr);
    EXPECT_LE(tall->getContentSize().height, 512.0f);
    EXPECT_GT(tall->getContentSize().height, 400.0f);
    // Lines beyond the limit are not merely hidden: they are missing from the line count too.
    EXPECT_LT(tall->getLineCount(), 200u);

    const std::string fnt = writeTestBitmapFont(data.path());
    // Too large both ways: 1000 A's measure 10 + 999 * 8 = 8002, and 201 lines of 14 measure 2814.
    // It still adds a single warning, which brings the total to three, one for each label so far.
    Label* glyphs = Label::createWithBMFont(fnt, manyLines + std::string(1000, 'A'));
    ASSERT_NE(glyphs, nullptr);
    EXPECT_LE(glyphs->getContentSize().width, 512.0f);
    EXPECT_LE(glyphs->getContentSize().height, 512.0f);
    EXPECT_EQ(clippingLines().size(), 3u);

    // A texture may have longer sides than that, but one label stays within a few screens.
    TextureLimits::setRendererMaximum(8192, 8192);
    std::string block;
    for (int i = 0; i < 100; ++i) {
        block += std::string(450, 'W') + "\n";
    }
    Label* screens = Label::createWithTTF(block, kDejaVuSans, 20);
    ASSERT_NE(screens, nullptr);
    const Size size = screens->getContentSize();
    EXPECT_LE(size.width, 8192.0f);
    // Sides of up to 8192 would still permit 67108864 pixels, so the area has a bound of its own.
    // The product is taken in double because float cannot hold every whole number that large.
    EXPECT_LE(static_cast<double>(size.width) * size.height,
              static_cast<double>(TextureLimits::kMaxLabelPixels));
    // The block must be cut to the area, not given up: a good part of its lines remains.
    EXPECT_GT(size.height, 1000.0f);
}

TEST(BMFont, RefusesMalformedFiles)
{
    // The numbers are picked to sit where a careless conversion would let them through. The code
    // point 4294967361, for one, is 2^32 + 65 and would turn into a plain 65, the letter A, if cut
    // to 32 bits.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"no common line", "page id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"no page", "common lineHeight=10 base=8\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"zero line height", "common lineHeight=0 base=8\npage id=0 file=\"p.png\"\n"},
        {"char without a width",
         "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 height=1\n"},
        {"char on a missing page", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 "
                                   "width=1 height=1 xadvance=1 page=3\n"},
        {"pages with a gap", "common lineHeight=10\npage id=0 file=\"a.png\"\npage id=2 file=\"b.png\"\n"},
        {"garbage numbers", "common lineHeight=ten\npage id=0 file=\"p.png\"\n"},
        // Values whose sums would wrap an int (x + width, kerning + advance) are refused.
        {"glyph x near the top of int", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 "
                                        "x=2147483647 y=0 width=1 height=1 xadvance=1\n"},
        {"width beyond 64 bits", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 "
                                 "width=99999999999999999999 height=1 xadvance=1\n"},
        {"huge advance", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 "
                         "height=1 xadvance=2000000000\n"},
        {"huge kerning", "common lineHeight=10\npage id=0 file=\"p.png\"\nkerning first=65 second=65 "
                         "amount=-2147483648\n"},
        {"code point beyond Unicode", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=4294967361 "
                                      "x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"huge offset", "common lineHeight=10\npage id=0 file=\"p.png\"\nchar id=65 x=0 y=0 width=1 "
                        "height=1 xadvance=1 xoffset=-2147483648\n"},
    };
    for (const auto& c : cases) {
        // A fresh font and error text for each case, so that nothing left by the one before can
        // make a check pass.
        BMFont font;
        std::string error;
        EXPECT_FALSE(font.parse(c.text, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }

    BMFont font;
    std::string error;
    // A valid file with the awkward parts together: quoted values holding spaces, carriage returns
    // before the line feeds, and negative offsets and kerning. Ids 48 and 49 are the characters 0
    // and 1.
    ASSERT_TRUE(font.parse("info face=\"Two Words\" size=55\r\ncommon lineHeight=66 base=52\r\n"
                           "page id=0 file=\"a b.png\"\r\nchar id=48 x=1 y=2 width=3 height=4 xoffset=-1 "
                           "yoffset=5 xadvance=6 page=0\r\nkerning first=48 second=49 amount=-3\r\n",
                           error))
        << error;
    EXPECT_EQ(font.getFace(), "Two Words");
    EXPECT_EQ(font.getPageFiles().at(0), "a b.png");
    ASSERT_NE(font.findGlyph('0'), nullptr);
    EXPECT_EQ(font.findGlyph('0')->xOffset, -1);
    EXPECT_EQ(font.getKerning('0', '1'), -3);
    // Kerning belongs to an ordered pair: the reverse of a known pair has no entry and gives 0.
    EXPECT_EQ(font.getKerning('1', '0'), 0);
}

TEST(BMFont, AGlyphFitsItsPageOnlyWhenItsWholeRectangleDoes)
{
    BMFont::Glyph glyph;
    // x + width would overflow an int here and could wrap to a negative number, which is below 64.
    // The check has to come out false without forming that sum in int.
    glyph.x = 2147483647;
    glyph.width = 1;
    EXPECT_FALSE(BMFont::glyphFitsPage(glyph, 64, 64)) << "no wrap-around";
    // Touching the edge is allowed: 60 + 4 = 64 fits a page 64 wide, while a width of 5 reaches 65
    // and does not. y is not set, so it keeps the default of Glyph.
    glyph.x = 60;
    glyph.width = 4;
    glyph.height = 64;
    EXPECT_TRUE(BMFont::glyphFitsPage(glyph, 64, 64));
    glyph.width = 5;
    EXPECT_FALSE(BMFont::glyphFitsPage(glyph, 64, 64));
}

// The end-game popups build their score labels every game: the font file is read once, and a
// later label of it needs neither the file nor its page. A reset of the process state forgets it.
TEST_F(LabelDrawing, ABitmapFontIsReadOncePerFile)
{
    const std::string fnt = writeTestBitmapFont(_data.path());
    const std::shared_ptr<const BMFont> first = BMFont::load(fnt);
    ASSERT_NE(first, nullptr);
    // Both files are deleted after the first load, so whatever works from here on can only come
    // from memory.
    ASSERT_EQ(std::remove(fnt.c_str()), 0);
    ASSERT_EQ(std::remove(_data.file("test_font.png").c_str()), 0);

    // Compares pointers: the same object is handed out again, not an equal copy.
    EXPECT_EQ(BMFont::load(fnt), first);
    Label* label = Label::createWithBMFont(fnt, "AA");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(18, 14));
    // Two loads and a label of the same path share a single entry.
    EXPECT_EQ(BMFontCache::getInstance()->size(), 1u);

    // Empties the cache while `first` still holds the font. A living font elsewhere must not
    // satisfy the next load, which goes to the missing file and fails.
    ProcessSingleton<BMFontCache>::resetForTestingOnly();
    LogCapture logs(log::Level::Warning);
    EXPECT_EQ(BMFont::load(fnt), nullptr) << "read again, as in a new process";
    EXPECT_TRUE(logs.mentions("test_font.fnt"));
}

// The generated bitmap font: every digit draws.
TEST_F(LabelDrawing, GameBitmapFontDrawsDigits)
{
    // The path is joined without a separator, so the macro has to end with one.
    const std::string fnt = std::string(VEXEL_TEST_RESOURCE_DIR) + "Font/raleway_55.fnt";
    // An absent font is a failure, not a skipped test, so a build that did not generate it cannot
    // pass unnoticed.
    if (!FileUtils::getInstance()->isFileExist(fnt)) {
        FAIL() << "the generated bitmap font is not built: " << fnt;
    }
    const std::shared_ptr<const BMFont> font = BMFont::load(fnt);
    ASSERT_NE(font, nullptr);
    // Looks the digits up one by one before drawing, so a missing glyph is named. The drawing
    // check below sees just the total of bright pixels and could not tell which digit is absent.
    for (char digit = '0'; digit <= '9'; ++digit) {
        EXPECT_NE(font->findGlyph(static_cast<uint32_t>(digit)), nullptr) << digit;
    }
    Label* label = Label::createWithBMFont(fnt, "0123456789");
    ASSERT_NE(label, nullptr);
    label->setPosition(200, 150);
    _scene->addChild(label);
    _render.step();
    const Coverage c = coverage(_render, boxOf(label));
    EXPECT_GT(c.inside, 500);
    EXPECT_EQ(c.outside, 0);
}

} // namespace
} // namespace engine::test
