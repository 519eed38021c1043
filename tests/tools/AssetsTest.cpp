// Checks the generated resource set (<build>/resources) against what the game asks of it:
// the atlas frames and their sizes, frames that cannot bleed into each other, tile colours
// that stay apart in greyscale, sounds that decode, the bitmap font, the TrueType fonts, the
// text pack, and that regenerating every asset gives the same bytes.
#include "atlas_builder/ColourVision.h"

#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>
#include <unistd.h> // Required for: getpid()

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Names are appended directly, as in kResources + "logo.png", so the macro's value has to end with
// a slash.
const std::string kResources = VEXEL_TEST_RESOURCE_DIR;

// Lets unique_ptr free the surface, also when a failed ASSERT leaves a test early.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An RGBA32 copy of a PNG, or null.
SurfacePtr loadRgba(const std::string& path)
{
    // IMG_Load keeps whatever pixel format the file has. The conversion below fixes it to four
    // bytes in the order R, G, B, A, which pixelAt counts on.
    SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        return nullptr;
    }
    return SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Needs an RGBA32 surface and coordinates inside it; neither is checked. Rows lie `pitch` bytes
// apart, which can be more than four times the width: with a pitch of 1024, pixel (3, 2) starts at
// byte 2060. Index 3 of the result is alpha.
const uint8_t* pixelAt(const SDL_Surface* s, int x, int y)
{
    return static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch) +
           static_cast<size_t>(x) * 4;
}

// The right and bottom edges are exclusive: x = 10 with w = 5 covers columns 10 to 14.
struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// Accepts text such as "{{3,5},{130,130}}". All four numbers must be read; on failure `r` may
// already be partly filled, so callers use it only after a true result.
bool parseRect(const std::string& text, Rect& r)
{
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) == 4;
}

// The two-number form, such as "{130,130}", with the same rule about failure.
bool parseSize(const std::string& text, int& w, int& h)
{
    return std::sscanf(text.c_str(), "{%d,%d}", &w, &h) == 2;
}

// The atlas as the engine reads it, with each frame's rectangle on the page.
class AtlasTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests use _page and the
    // maps without checking again that they loaded.
    void SetUp() override
    {
        const engine::ValueMap root =
            engine::FileUtils::getInstance()->getValueMapFromFile(kResources + "GameUI.plist");
        ASSERT_FALSE(root.empty()) << "GameUI.plist is missing or not a property list";
        ASSERT_TRUE(root.count("frames") && root.count("metadata"));
        for (const auto& [name, value] : root.at("frames").asValueMap()) {
            const engine::ValueMap& frame = value.asValueMap();
            Rect rect;
            ASSERT_TRUE(frame.count("frame") && parseRect(frame.at("frame").asString(), rect)) << name;
            _frames[name] = rect;
            // Copied, because `root` ends with SetUp while the tests still read the entries.
            _entries[name] = frame;
        }
        _metadata = root.at("metadata").asValueMap();
        // The page name comes from the metadata, so the pixels examined are those of the page the
        // property list points to.
        _page = loadRgba(kResources + _metadata["textureFileName"].asString());
        ASSERT_NE(_page, nullptr) << "the atlas page named in the metadata does not load";
    }

    // _frames and _entries have the same keys. operator[] would add an all-zero rectangle for an
    // unknown name, so tests check count() before they look a frame up.
    std::map<std::string, Rect> _frames;
    std::map<std::string, engine::ValueMap> _entries;
    engine::ValueMap _metadata;
    SurfacePtr _page;
};

// The same list drives the size check and the greyscale comparison, so a tile added here is
// covered by both.
const std::vector<std::string> kTileFrames = {"tile_blue.png",   "tile_green.png",  "tile_red.png",
                                              "tile_orange.png", "tile_green2.png", "tile_yellow.png",
                                              "tile_green3.png", "tile_blue2.png"};

// White pictures that the game tints.
const std::vector<std::string> kIconFrames = {
    "pause_btn.png",     "snowon.png",          "snowoff.png",          "play_btn.png",
    "review_btn.png",    "achievement_btn.png", "leader_board_btn.png", "sound_on_btn.png",
    "sound_off_btn.png", "music_on_btn.png",    "music_off_btn.png",    "night_btn.png",
    "sun_btn.png",       "home_btn.png",        "replay_btn.png",       "screenshot_btn.png",
    "share_btn.png",     "exit_btn.png",        "watchvideo_btn.png",   "settng_btn.png",
    "white_trophy.png"};

// A panel with fixed caps around a stretchable middle. The insets reuse Rect, but are relative to
// the frame and not to the page.
struct NineSlice
{
    std::string name;
    Rect insets; // x, y from the frame's top-left, then the stretchable width and height
};
const std::vector<NineSlice> kNineSlices = {
    {"btn_layout.png", {60, 60, 45, 45}},
    {"flat_layout.png", {10, 10, 90, 90}},
    {"flat_stroke.png", {38, 43, 28, 24}},
};

TEST_F(AtlasTest, HoldsEveryFrameTheGameNamesAtItsSize)
{
    struct Expect
    {
        std::string name;
        int minW, minH, maxW, maxH;
    };
    std::vector<Expect> expected;
    for (const std::string& tile : kTileFrames) {
        expected.push_back({tile, 130, 130, 130, 130});
        expected.push_back({tile.substr(0, tile.size() - 4) + "_muted.png", 130, 130, 130, 130});
    }
    for (const char* cell : {"tile_background.png", "tile_background2.png", "tile_background3.png"}) {
        expected.push_back({cell, 130, 130, 130, 130});
    }
    for (const char* overlay : {"tile_outline.png", "tile_ring.png", "tile_glow.png"}) {
        expected.push_back({overlay, 130, 130, 130, 130});
    }
    for (const NineSlice& panel : kNineSlices) {
        // The caps must fit: as much again on the far side as on the near one.
        const int w = 2 * panel.insets.x + panel.insets.w;
        const int h = 2 * panel.insets.y + panel.insets.h;
        expected.push_back({panel.name, w, h, w + 40, h + 40});
    }
    for (const std::string& icon : kIconFrames) {
        expected.push_back({icon, 150, 150, 260, 260});
    }
    expected.push_back({"trophy.png", 150, 150, 260, 260});
    expected.push_back({"view_btn.png", 150, 150, 260, 260});
    expected.push_back({"my_score.png", 120, 40, 480, 160});
    expected.push_back({"snowflakes.png", 16, 16, 64, 64});

    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(_frames.count(e.name)) << "missing frame";
        const Rect& r = _frames[e.name];
        EXPECT_GE(r.w, e.minW);
        EXPECT_GE(r.h, e.minH);
        EXPECT_LE(r.w, e.maxW);
        EXPECT_LE(r.h, e.maxH);
        const engine::ValueMap& entry = _entries[e.name];
        int sw = 0;
        int sh = 0;
        ASSERT_TRUE(entry.count("sourceSize") && parseSize(entry.at("sourceSize").asString(), sw, sh));
        EXPECT_EQ(sw, r.w);
        EXPECT_EQ(sh, r.h);
        EXPECT_EQ(entry.at("offset").asString(), "{0,0}");
        EXPECT_EQ(entry.at("rotated").getType(), engine::Value::Type::Boolean);
        EXPECT_FALSE(entry.at("rotated").asBool());
    }
    EXPECT_EQ(_metadata["format"].asInt(), 2);
    EXPECT_EQ(_metadata["textureFileName"].asString(), "GameUI.png");
    EXPECT_EQ(_metadata["realTextureFileName"].asString(), "GameUI.png");
    int w = 0;
    int h = 0;
    ASSERT_TRUE(parseSize(_metadata["size"].asString(), w, h));
    EXPECT_EQ(w, _page->w);
    EXPECT_EQ(h, _page->h);
}

// Linear filtering at a frame's edge must see only the frame's own pixels: each frame lies on
// the page, its edge is repeated one pixel outward, and beyond that lies a transparent gap
// that no other frame enters.
TEST_F(AtlasTest, FramesLieOnThePageAndCannotBleedIntoEachOther)
{
    for (const auto& [name, r] : _frames) {
        SCOPED_TRACE(name);
        // One extruded pixel and two gap pixels make the margin of 3. Being fatal, these checks
        // also keep the loops below, which reach 2 pixels beyond the frame, inside the page.
        ASSERT_GE(r.x, 3);
        ASSERT_GE(r.y, 3);
        ASSERT_LE(r.x + r.w + 3, _page->w);
        ASSERT_LE(r.y + r.h + 3, _page->h);
        int wrongExtrusion = 0;
        int coveredGap = 0;
        // Starts one pixel before the frame and ends one after it, so the corners are included.
        // The clamp maps them to the nearest edge pixel: with r.x = 3 and r.w = 130, x runs from 2
        // to 133 and edgeX from 3 to 132.
        for (int x = r.x - 1; x <= r.x + r.w; ++x) {
            const int edgeX = std::clamp(x, r.x, r.x + r.w - 1);
            // Compares alpha only. Each mismatch adds 1, which gives one failure per frame instead
            // of one per pixel.
            wrongExtrusion += pixelAt(_page.get(), x, r.y - 1)[3] != pixelAt(_page.get(), edgeX, r.y)[3];
            wrongExtrusion +=
                pixelAt(_page.get(), x, r.y + r.h)[3] != pixelAt(_page.get(), edgeX, r.y + r.h - 1)[3];
        }
        // The left and right sides need no corners, since the rows above took them.
        for (int y = r.y; y < r.y + r.h; ++y) {
            wrongExtrusion += pixelAt(_page.get(), r.x - 1, y)[3] != pixelAt(_page.get(), r.x, y)[3];
            wrongExtrusion +=
                pixelAt(_page.get(), r.x + r.w, y)[3] != pixelAt(_page.get(), r.x + r.w - 1, y)[3];
        }
        // This ring lies two pixels out, just beyond the extruded edge. Its corners are visited by
        // both loops, which does no harm because the expected count is zero.
        for (int x = r.x - 2; x <= r.x + r.w + 1; ++x) {
            coveredGap += pixelAt(_page.get(), x, r.y - 2)[3] != 0;
            coveredGap += pixelAt(_page.get(), x, r.y + r.h + 1)[3] != 0;
        }
        for (int y = r.y - 2; y <= r.y + r.h + 1; ++y) {
            coveredGap += pixelAt(_page.get(), r.x - 2, y)[3] != 0;
            coveredGap += pixelAt(_page.get(), r.x + r.w + 1, y)[3] != 0;
        }
        EXPECT_EQ(wrongExtrusion, 0) << "the edge is not extruded";
        EXPECT_EQ(coveredGap, 0) << "the gap around the frame is not transparent";
    }
    // Starting `b` after `a` compares each pair once and no frame with itself.
    for (auto a = _frames.begin(); a != _frames.end(); ++a) {
        for (auto b = std::next(a); b != _frames.end(); ++b) {
            // Each extruded edge plus the 2 pixel gap: at least 4 pixels between two frames.
            const Rect& p = a->second;
            const Rect& q = b->second;
            // Separation along one axis is enough. A frame at x = 3 with width 130 ends at column
            // 132; column 133 is its extrusion, 134 and 135 are the gap, 136 is the neighbour's
            // extrusion, so the neighbour may start at 137.
            const bool apart =
                p.x + p.w + 4 <= q.x || q.x + q.w + 4 <= p.x || p.y + p.h + 4 <= q.y || q.y + q.h + 4 <= p.y;
            EXPECT_TRUE(apart) << a->first << " and " << b->first << " are packed too close";
        }
    }
}

// The half-size page is the page at half its size in each direction: every frame shows the same
// picture there, averaged (the mean colour of its pixels, weighted by their coverage, as on the
// full page), and lies where its halved rect says.
TEST_F(AtlasTest, TheHalfSizePageIsThePageAtHalfItsSize)
{
    ASSERT_EQ(_metadata["halfSizeTextureFileName"].asString(), "GameUI-half.png");
    const SurfacePtr half = loadRgba(kResources + "GameUI-half.png");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->w, _page->w / 2);
    EXPECT_EQ(half->h, _page->h / 2);
    // Premultiplied means and the coverage of a region (x0, y0)-(x1, y1), ends excluded.
    const auto mean = [](const SDL_Surface* page, int x0, int y0, int x1, int y1) {
        std::array<double, 4> sum{};
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = pixelAt(page, x, y);
                for (size_t c = 0; c < 3; ++c) {
                    sum[c] += p[c] * p[3] / 255.0;
                }
                sum[3] += p[3];
            }
        }
        for (double& s : sum) {
            s /= (x1 - x0) * (y1 - y0);
        }
        return sum;
    };
    for (const auto& [name, r] : _frames) {
        SCOPED_TRACE(name);
        // The whole 2 x 2 blocks the frame covers, on both pages.
        const int x0 = r.x / 2;
        const int y0 = r.y / 2;
        const int x1 = (r.x + r.w + 1) / 2;
        const int y1 = (r.y + r.h + 1) / 2;
        const std::array<double, 4> full = mean(_page.get(), x0 * 2, y0 * 2, x1 * 2, y1 * 2);
        const std::array<double, 4> small = mean(half.get(), x0, y0, x1, y1);
        for (size_t c = 0; c < 4; ++c) {
            EXPECT_NEAR(small[c], full[c], 1.0) << "channel " << c;
        }
    }
}

// Stretching a nine-slice panel repeats its middle bands, so they must be the same along the
// stretched direction; a drawing that puts a corner inside the middle would smear.
TEST_F(AtlasTest, NineSlicePanelsAreUniformInsideTheirStretchBands)
{
    for (const NineSlice& panel : kNineSlices) {
        SCOPED_TRACE(panel.name);
        ASSERT_TRUE(_frames.count(panel.name));
        const Rect& f = _frames[panel.name];
        const Rect& in = panel.insets;
        int differences = 0;
        // Horizontal stretch: in every row, caps included, the columns of the band must match the
        // band's first column.
        for (int y = 0; y < f.h; ++y) {
            const uint8_t* first = pixelAt(_page.get(), f.x + in.x, f.y + y);
            for (int x = in.x; x < in.x + in.w; ++x) {
                const uint8_t* p = pixelAt(_page.get(), f.x + x, f.y + y);
                for (int c = 0; c < 4; ++c) {
                    // Differences of up to 2 per channel are tolerated.
                    differences += std::abs(p[c] - first[c]) > 2;
                }
            }
        }
        // The same check turned by a quarter for vertical stretch: in every column, the rows of
        // the band must match the band's first row.
        for (int x = 0; x < f.w; ++x) {
            const uint8_t* first = pixelAt(_page.get(), f.x + x, f.y + in.y);
            for (int y = in.y; y < in.y + in.h; ++y) {
                const uint8_t* p = pixelAt(_page.get(), f.x + x, f.y + y);
                for (int c = 0; c < 4; ++c) {
                    differences += std::abs(p[c] - first[c]) > 2;
                }
            }
        }
        EXPECT_EQ(differences, 0);
        // Opaque in the middle and clear in the very corner: a panel with rounded corners.
        EXPECT_GT(pixelAt(_page.get(), f.x + f.w / 2, f.y + f.h / 2)[3], 0);
        EXPECT_EQ(pixelAt(_page.get(), f.x, f.y)[3], 0);
    }
}

// Tinting multiplies, so a tinted icon shows the tint exactly only where the icon is white.
TEST_F(AtlasTest, IconsAreWhiteAndVisible)
{
    for (const std::string& name : kIconFrames) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(_frames.count(name));
        const Rect& r = _frames[name];
        int covered = 0;
        int notWhite = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const uint8_t* p = pixelAt(_page.get(), x, y);
                // Fully transparent pixels are skipped, as their colour is not seen. Faint edge
                // pixels do count, so a soft edge has to fade through alpha and not through grey.
                if (p[3] > 0) {
                    ++covered;
                    notWhite += p[0] < 250 || p[1] < 250 || p[2] < 250;
                }
            }
        }
        EXPECT_EQ(notWhite, 0);
        // Neither empty nor a plain square: a shape between a tenth and nine tenths of its frame.
        EXPECT_GT(covered, r.w * r.h / 10);
        // For a 150 by 150 frame, 22500 pixels, `covered` must lie strictly between 2250 and
        // 20250.
        EXPECT_LT(covered, r.w * r.h * 9 / 10);
    }
}

// Mean luma of a tile's face (the frame less the builder's face inset) for each kind of vision,
// as a greyscale screen and the simulated deficiencies show it. The board draws the frames
// unscaled and opaque, so this is what the board shows; the playing-screen test samples the
// drawn board itself.
std::array<double, colour_vision::kVisions.size()> faceLooks(const SDL_Surface* page, const Rect& r)
{
    std::array<double, colour_vision::kVisions.size()> sums{};
    int count = 0;
    // The frame must be wider and higher than twice the inset, or no pixel is counted and there is
    // no mean to take.
    const int inset = colour_vision::kFaceInset;
    for (int y = r.y + inset; y < r.y + r.h - inset; ++y) {
        for (int x = r.x + inset; x < r.x + r.w - inset; ++x) {
            const uint8_t* p = pixelAt(page, x, y);
            const colour_vision::Rgb rgb = {double(p[0]), double(p[1]), double(p[2])};
            for (size_t v = 0; v < sums.size(); ++v) {
                // Luma is taken for each pixel and averaged afterwards, not computed from an
                // average colour.
                sums[v] += colour_vision::seenLuma(rgb, colour_vision::kVisions[v]);
            }
            ++count;
        }
    }
    for (double& sum : sums) {
        sum /= count;
    }
    return sums;
}

// Players who cannot tell the colours apart still see eight different greys, apart from the
// empty cells too: 20 levels of Rec. 709 luma, and 12 under each simulated deficiency.
TEST_F(AtlasTest, TileColoursStayApartInGreyscale)
{
    // Holds the tiles only; the cells are measured further down and compared against these.
    std::map<std::string, std::array<double, colour_vision::kVisions.size()>> looks;
    for (const std::string& name : kTileFrames) {
        ASSERT_TRUE(_frames.count(name)) << name;
        looks[name] = faceLooks(_page.get(), _frames[name]);
    }
    // The parameters spell out four entries while faceLooks sizes its result by kVisions, so this
    // compiles only as long as kVisions holds four kinds. Change both together.
    const auto expectApart = [](const std::string& a, const std::array<double, 4>& la, const std::string& b,
                                const std::array<double, 4>& lb) {
        for (size_t v = 0; v < colour_vision::kVisions.size(); ++v) {
            // Two tiles at 100 and 119 fail in normal vision, where 20 is wanted, but pass under a
            // simulated deficiency, where 12 is enough.
            const double wanted = colour_vision::kVisions[v] == colour_vision::Vision::Normal ? 20.0 : 12.0;
            EXPECT_GE(std::fabs(la[v] - lb[v]), wanted)
                << a << " " << la[v] << " vs " << b << " " << lb[v] << " in "
                << colour_vision::visionName(colour_vision::kVisions[v]);
        }
    };
    // Eight tiles make 28 pairs, each compared in every kind of vision.
    for (auto a = looks.begin(); a != looks.end(); ++a) {
        for (auto b = std::next(a); b != looks.end(); ++b) {
            expectApart(a->first, a->second, b->first, b->second);
        }
    }
    // The empty cells: two light ones for the day backgrounds, a dark one for night mode; a
    // placed tile never blends into the cell it covers.
    const std::map<std::string, bool> cells = {
        {"tile_background.png", true}, {"tile_background2.png", true}, {"tile_background3.png", false}};
    for (const auto& [cell, light] : cells) {
        ASSERT_TRUE(_frames.count(cell)) << cell;
        const auto cellLooks = faceLooks(_page.get(), _frames[cell]);
        if (light) {
            // Only the first entry of kVisions is held to these brightness limits.
            EXPECT_GT(cellLooks[0], 200.0) << cell;
        } else {
            EXPECT_LT(cellLooks[0], 80.0) << cell;
        }
        // Cells are compared with each tile but not with one another, so two day cells may look
        // alike.
        for (const auto& [tile, tileLooks] : looks) {
            expectApart(tile, tileLooks, cell, cellLooks);
        }
    }
}

TEST(AssetImages, LogoIsAPlainImageWithContent)
{
    SurfacePtr logo = loadRgba(kResources + "logo.png");
    ASSERT_NE(logo, nullptr) << IMG_GetError();
    EXPECT_GE(logo->w, 512);
    EXPECT_LE(logo->w, 1536); // fits the design width of the splash screen
    int opaque = 0;
    for (int y = 0; y < logo->h; ++y) {
        for (int x = 0; x < logo->w; ++x) {
            // Counts fully opaque pixels only; soft edges and shadows do not help the logo reach
            // the tenth required below.
            opaque += pixelAt(logo.get(), x, y)[3] == 255;
        }
    }
    EXPECT_GT(opaque, logo->w * logo->h / 10);
}

// --- Sounds ------------------------------------------------------------------------------------

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sounds are decoded, not played: SDL's dummy output opens on any machine, sound card
        // or none, and in the format asked for (44.1 kHz 16-bit stereo, which the lengths below
        // assume), whatever output the environment names.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        Mix_Init(MIX_INIT_MP3);
    }
    void TearDown() override
    {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
};

// A file that cannot be opened gives an empty string and no error, so callers check the size or
// the content. Binary mode keeps the bytes unchanged on every platform.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(SoundTest, EverySoundIsARealFileThatDecodes)
{
    // Limits in seconds, for the decoded length of each sound and, for MP3 files, also for the
    // duration the mixer reports.
    struct Sound
    {
        std::string file;
        double minSeconds;
        double maxSeconds;
    };
    const std::vector<Sound> sounds = {
        {"Sounds/background.mp3", 30.0, 120.0},    {"Sounds/button_click.mp3", 0.02, 0.5},
        {"Sounds/select_block.mp3", 0.02, 1.0},    {"Sounds/add_block.wav", 0.02, 1.0},
        {"Sounds/new_three_block.mp3", 0.05, 1.5}, {"Sounds/add_fail.mp3", 0.05, 1.5},
        {"Sounds/get_score.mp3", 0.1, 2.0},        {"Sounds/end_game.mp3", 0.3, 4.0},
        {"Sounds/takescreenshot.mp3", 0.05, 1.0},
    };
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.file);
        const std::string path = kResources + sound.file;
        const std::string bytes = readFile(path);
        // 44 bytes is the size of a plain WAV header. Being fatal, the check also covers the fixed
        // offsets read below, the highest of which is 34.
        ASSERT_GT(bytes.size(), 44u) << "missing or empty";
        // Despite its name this decodes MP3 files too, and converts the result to the format the
        // mixer was opened with.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // Opened as 16-bit stereo at 44.1 kHz: 4 bytes a frame.
        const double chunkSeconds = chunk->alen / 4.0 / 44100.0;
        // alen had to be read first. A chunk of 88200 bytes counts as 0.5 seconds.
        Mix_FreeChunk(chunk);
        // The size test comes first so that the subtraction cannot wrap around on a short name.
        if (sound.file.size() > 4 && sound.file.compare(sound.file.size() - 4, 4, ".wav") == 0) {
            ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
            ASSERT_EQ(bytes.compare(8, 4, "WAVE"), 0);
            // In a header whose format chunk comes first, byte 20 is the low byte of the format
            // tag and byte 34 that of the bits per sample.
            EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 1) << "not PCM";
            EXPECT_EQ(static_cast<uint8_t>(bytes[34]), 16) << "not 16-bit";
        } else {
            // An MPEG frame begins with eleven set bits: 0xFF, then the top three bits of the next
            // byte. 0xFB passes, as 0xFB & 0xE0 is 0xE0. A file may also start with an ID3 tag, in
            // which case the frames come later.
            const bool mpegSync =
                static_cast<uint8_t>(bytes[0]) == 0xFF && (static_cast<uint8_t>(bytes[1]) & 0xE0) == 0xE0;
            EXPECT_TRUE(mpegSync || bytes.compare(0, 3, "ID3") == 0) << "not an MPEG audio file";
            Mix_Music* music = Mix_LoadMUS(path.c_str());
            ASSERT_NE(music, nullptr) << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3);
            // The mixer reports an unknown duration as a negative number, which then fails the
            // minimum.
            const double seconds = Mix_MusicDuration(music);
            Mix_FreeMusic(music);
            EXPECT_GE(seconds, sound.minSeconds);
            EXPECT_LE(seconds, sound.maxSeconds);
        }
        EXPECT_GE(chunkSeconds, sound.minSeconds);
        // The decoded length gets 0.1 seconds more room, since MP3 decoding can leave padding at
        // the ends: button_click.mp3 may decode to 0.6 seconds.
        EXPECT_LE(chunkSeconds, sound.maxSeconds + 0.1);
    }
}

// The music repeats for as long as the game runs: the end must run into the start without an
// audible jump, and it must not be silent.
TEST_F(SoundTest, BackgroundLoopHasNoSeam)
{
    Mix_Chunk* chunk = Mix_LoadWAV((kResources + "Sounds/background.mp3").c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // The mixer was opened with AUDIO_S16SYS, so the byte buffer holds samples in the machine's
    // own byte order.
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    // Two bytes a sample, with left and right alternating; `count` covers both channels together.
    const size_t count = chunk->alen / 2;
    ASSERT_GT(count, 8u);
    double sumSquares = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // Summed as double: a single square can reach 2^30, so a 32-bit integer would overflow
        // after a few loud samples.
        sumSquares += static_cast<double>(samples[i]) * samples[i];
    }
    // Dividing by 32768 puts the level on a scale where 1.0 is full volume.
    const double rms = std::sqrt(sumSquares / static_cast<double>(count)) / 32768.0;
    for (int channel = 0; channel < 2; ++channel) {
        const double first = samples[channel] / 32768.0;
        // The last frame is the final two samples: with a count of 10, channel 0 reads index 8 and
        // channel 1 index 9.
        const double last = samples[count - 2 + static_cast<size_t>(channel)] / 32768.0;
        EXPECT_LT(std::fabs(first - last), 0.05) << "channel " << channel;
    }
    // `samples` points into the chunk and must not be read after this; rms is already a plain
    // number.
    Mix_FreeChunk(chunk);
    EXPECT_GT(rms, 0.02);
    EXPECT_LT(rms, 0.5);
}

// --- Fonts -------------------------------------------------------------------------------------

struct FntFile
{
    std::map<std::string, std::map<std::string, std::string>> lines; // first line of each kind
    // Character id to its fields, all as integers.
    std::map<int, std::map<std::string, int>> chars;
    // Counts every char line, also one that repeats an id, which `chars` would merge into a single
    // entry.
    int charLines = 0;
};

// Each line is a kind followed by key=value words. "char id=65 x=10 width=30" becomes chars[65]
// with x = 10 and width = 30; lines of other kinds keep their values as text.
FntFile parseFnt(const std::string& text)
{
    FntFile fnt;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::map<std::string, std::string> fields;
        std::string word;
        while (words >> word) {
            // Words end at whitespace, so a quoted value with a space in it keeps only its first
            // part. The page's file name therefore has to be free of spaces.
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                fields[word.substr(0, eq)] = word.substr(eq + 1);
            }
        }
        if (kind == "char") {
            ++fnt.charLines;
            std::map<std::string, int>& c = fnt.chars[std::atoi(fields["id"].c_str())];
            for (const auto& [key, value] : fields) {
                c[key] = std::atoi(value.c_str());
            }
        } else if (!fnt.lines.count(kind)) {
            fnt.lines[kind] = fields;
        }
    }
    return fnt;
}

TEST(AssetFonts, BitmapFontHasItsPageAndEveryPrintableCharacter)
{
    const std::string text = readFile(kResources + "Font/raleway_55.fnt");
    ASSERT_FALSE(text.empty());
    FntFile fnt = parseFnt(text);
    for (const char* kind : {"info", "common", "page", "chars"}) {
        EXPECT_TRUE(fnt.lines.count(kind)) << kind;
    }
    // The number the file announces must match the char lines really present.
    EXPECT_EQ(std::atoi(fnt.lines["chars"]["count"].c_str()), fnt.charLines);
    std::string pageFile = fnt.lines["page"]["file"];
    // Makes sure that there are two quotes to strip: "\"a.png\"" becomes "a.png".
    ASSERT_GE(pageFile.size(), 2u);
    pageFile = pageFile.substr(1, pageFile.size() - 2); // quoted
    SurfacePtr page = loadRgba(kResources + "Font/" + pageFile);
    ASSERT_NE(page, nullptr) << IMG_GetError();
    EXPECT_EQ(std::atoi(fnt.lines["common"]["scaleW"].c_str()), page->w);
    EXPECT_EQ(std::atoi(fnt.lines["common"]["scaleH"].c_str()), page->h);
    const int lineHeight = std::atoi(fnt.lines["common"]["lineHeight"].c_str());
    EXPECT_GT(lineHeight, 0);

    // The printable ASCII range, from space to '~', 95 characters.
    for (int id = 32; id <= 126; ++id) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(fnt.chars.count(id));
        std::map<std::string, int>& c = fnt.chars[id];
        for (const char* key :
             {"x", "y", "width", "height", "xoffset", "yoffset", "xadvance", "page", "chnl"}) {
            // Asked with count() before operator[] is used below, which would quietly add a
            // missing key as 0.
            EXPECT_TRUE(c.count(key)) << key;
        }
        // The advance must be positive for the space as well, or words would run together. Width
        // and height have no minimum, because a space has nothing to draw.
        EXPECT_GT(c["xadvance"], 0);
        EXPECT_LE(c["x"] + c["width"], page->w);
        EXPECT_LE(c["y"] + c["height"], page->h);
        // A glyph may reach at most 2 pixels below the line height, which keeps stacked lines from
        // overlapping noticeably.
        EXPECT_LE(c["yoffset"] + c["height"], lineHeight + 2);
    }
    // The digits carry ink on the page: a score can be drawn.
    for (int id = '0'; id <= '9'; ++id) {
        std::map<std::string, int>& c = fnt.chars[id];
        int ink = 0;
        for (int y = c["y"]; y < c["y"] + c["height"]; ++y) {
            for (int x = c["x"]; x < c["x"] + c["width"]; ++x) {
                // Only pixels more than half opaque count as ink, so a faint smudge is not taken
                // for a digit.
                ink += pixelAt(page.get(), x, y)[3] > 128;
            }
        }
        EXPECT_GT(ink, 20) << static_cast<char>(id);
    }
}

TEST(AssetFonts, TrueTypeFontsOpenWithTheirLicencesBeside)
{
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const char* name : {"Font/Digitalt.ttf", "Font/futura light bt.ttf"}) {
        SCOPED_TRACE(name);
        TTF_Font* font = TTF_OpenFont((kResources + name).c_str(), 150);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        int w = 0;
        int h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, "0123456789", &w, &h), 0);
        EXPECT_GT(w, 0);
        for (char digit = '0'; digit <= '9'; ++digit) {
            // Measuring the text can succeed even when a glyph is missing, because a placeholder
            // is measured instead, so each digit is asked for by itself.
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<uint32_t>(digit)));
        }
        // Fonts have to be closed before TTF_Quit.
        TTF_CloseFont(font);
    }
    for (const char* licence :
         {"Font/Digitalt.LICENSE.txt", "Font/futura light bt.LICENSE.txt", "Font/raleway_55.LICENSE.txt"}) {
        // A missing licence file reads as empty, so the search fails and the message names the
        // file.
        EXPECT_NE(readFile(kResources + licence).find("Open Font License"), std::string::npos) << licence;
    }
    TTF_Quit();
}

TEST(AssetText, TextPackParsesWithALineBreak)
{
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile((kResources + "Text/TextPack_Vietnamese.xml").c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    int texts = 0;
    bool lineBreak = false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement("text"); e != nullptr;
         e = e->NextSiblingElement("text")) {
        // Null when the attribute is absent, which has to be ruled out before the string is built
        // below. The text belongs to `doc`.
        const char* value = e->Attribute("value");
        ASSERT_NE(value, nullptr);
        EXPECT_STRNE(value, "");
        // Looks for the two characters backslash and n as they stand in the XML, not for a real
        // newline.
        lineBreak = lineBreak || std::string(value).find("\\n") != std::string::npos;
        ++texts;
    }
    EXPECT_GE(texts, 3);
    EXPECT_TRUE(lineBreak) << "no text holds a backslash-n line break";
}

// --- Reproducibility ---------------------------------------------------------------------------

// Running every generator again, into a fresh folder, gives the very bytes of the build.
TEST(AssetBuild, RegeneratingGivesIdenticalFiles)
{
    const fs::path script = fs::path(kResources) / ".." / "assets" / "regenerate.sh";
    if (!fs::exists(script)) {
        FAIL() << "no " << script << " in this build tree";
    }
    const fs::path out = fs::temp_directory_path() / ("vexel-assets-" + std::to_string(getpid()));
    fs::remove_all(out);
    const std::string command = "sh '" + script.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), out);
        SCOPED_TRACE(relative.string());
        const std::string regenerated = readFile(entry.path().string());
        const std::string built = readFile((fs::path(kResources) / relative).string());
        EXPECT_FALSE(regenerated.empty());
        EXPECT_TRUE(regenerated == built) << "differs from the build's copy";
        ++compared;
    }
    fs::remove_all(out);
    // The atlas and its page at both sizes, the logo, the bitmap font and its page, nine sounds.
    EXPECT_EQ(compared, 15);
}

} // namespace
