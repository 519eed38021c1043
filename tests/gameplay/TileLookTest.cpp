// The tiles as a player sees them on a 768 x 1152 playing screen, with the generated atlas: the
// mean of the whole tile (motif, bevel and any overlay included) keeps every two colours at
// least 20 levels of Rec. 709 luma apart by day, on the board, resting in the tray, held, under
// the glow of a line about to clear, and greyed out when its block fits nowhere; the glow leaves
// each colour recognisable instead of mixing it with the held block's; and the landing outline
// of every colour stands out from the empty cell by day and at night.
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/DataBlockUI.h"
#include "storage/Setting.h"
#include "support/Contrast.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

const TileType kColours[] = {TileType::Blue,   TileType::Green,  TileType::Red,    TileType::Orange,
                             TileType::Green2, TileType::Yellow, TileType::Green3, TileType::Blue2};
constexpr int kColourCount = 8;
// The transparent margin of a tile frame (assets/atlas/tiles.xml), left out of the tile's mean.
constexpr float kTileMargin = 4.0f;
constexpr double kWantedLumaGap = 20.0;

struct Measured
{
    TileType colour;
    double luma;
};

class TileLook : public ::testing::Test
{
protected:
    void SetUp() override
    {
        _render = std::make_unique<engine::test::HeadlessRender>(768, 1152);
        ASSERT_TRUE(_render->ok());
        engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("GameUI.plist");
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"))
            << "the generated atlas is missing (build vexel_assets)";
        Setting::getInstance()->setEnableNightMode(false);
        // No flake may fall over a tile being measured.
        Setting::getInstance()->setSnowOn(false);
        engine::test::runEmptyScene();
        _scene = SceneVexel::create();
        ASSERT_NE(_scene, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        steps(60);
    }

    void steps(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            _render->step();
        }
    }

    void fill(const BoardCell& cell, TileType colour)
    {
        BoardUI* board = _scene->getBoard();
        board->ve1TileTaiViTri(BoardGrid::indexOf(cell),
                               Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)), colour);
        board->setAvailableAtIndex(BoardGrid::indexOf(cell), false);
    }

    // Puts a Single, a Line2 and a Line3 of these colours on offer, in slots 0, 1, 2 (a tray
    // holds one block of each shape).
    void offerSingles(const std::vector<TileType>& colours,
                      const std::array<BlockType, 3>& shapes = {BlockType::Single, BlockType::Line2,
                                                                BlockType::Line3})
    {
        std::vector<DataBlockUI> records;
        for (size_t i = 0; i < colours.size(); ++i) {
            const Vec2 slot = ThreeBlockUI::slotPosition(static_cast<int>(i));
            records.emplace_back(static_cast<int32_t>(shapes[i]), static_cast<int32_t>(colours[i]),
                                 static_cast<int32_t>(i), slot.x, slot.y, 0.0f);
        }
        std::vector<DataBlockUI*> pointers;
        for (DataBlockUI& record : records) {
            pointers.push_back(&record);
        }
        _scene->getTray()->loadkStateAllBlocks(pointers);
        steps(2);
    }

    // The mean luma of a tile as drawn in the last frame: its square less the frame's margin.
    double wholeTileLuma(const TileUI* tile) const
    {
        const engine::Rect box = tile->getNodeToWorldTransform().applyToRect(
            engine::Rect(kTileMargin, kTileMargin, 130.0f - 2 * kTileMargin, 130.0f - 2 * kTileMargin));
        const Vec2 topLeft = _render->designToPixel(Vec2(box.getMinX(), box.getMaxY()));
        const Vec2 bottomRight = _render->designToPixel(Vec2(box.getMaxX(), box.getMinY()));
        return engine::test::meanLuma(_render->frame(), static_cast<int>(std::lround(topLeft.x)),
                                      static_cast<int>(std::lround(topLeft.y)),
                                      static_cast<int>(std::lround(bottomRight.x)),
                                      static_cast<int>(std::lround(bottomRight.y)));
    }

    TileUI* boardTileAt(const BoardCell& cell) const
    {
        BoardUI* board = _scene->getBoard();
        for (int i = 0; i < board->getCountTileListInBoard(); ++i) {
            TileUI* tile = board->getTileAtIndexInBoard(i);
            if (tile->getPosInBoard() == Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y))) {
                return tile;
            }
        }
        return nullptr;
    }

    // Every two measured colours at least 20 apart.
    static void expectApart(const std::vector<Measured>& looks, const std::string& state)
    {
        for (size_t a = 0; a < looks.size(); ++a) {
            for (size_t b = a + 1; b < looks.size(); ++b) {
                EXPECT_GE(std::fabs(looks[a].luma - looks[b].luma), kWantedLumaGap)
                    << state << ": " << TileUI::getFileName(looks[a].colour) << " " << looks[a].luma << " vs "
                    << TileUI::getFileName(looks[b].colour) << " " << looks[b].luma;
            }
        }
    }

    static double closestGap(const std::vector<Measured>& looks)
    {
        double closest = 255.0;
        for (size_t a = 0; a < looks.size(); ++a) {
            for (size_t b = a + 1; b < looks.size(); ++b) {
                closest = std::min(closest, std::fabs(looks[a].luma - looks[b].luma));
            }
        }
        return closest;
    }

    // Picks the block in `slot` and holds it with its first tile over `cell`, or, without a
    // cell, over the empty space left of the tray.
    BlockUI* hold(int slot, const BoardCell* cell)
    {
        BlockUI* block = _scene->getTray()->getBlockList().at(static_cast<size_t>(slot));
        const Vec2 home = _scene->getTray()->convertToWorldSpace(block->getMyInitDraggingPos());
        const Vec2 over = cell ? _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre(*cell))
                               : Vec2(200.0f, 700.0f);
        const Vec2 finger = over - Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
        engine::test::touchBegan(home);
        steps(1);
        engine::test::touchMoved(finger);
        steps(20);
        return block;
    }

    void letGo()
    {
        engine::test::touchMoved(Vec2::ZERO);
        engine::test::touchEnded(Vec2::ZERO);
        steps(30);
    }

    void keepFrame(const std::string& name) const
    {
        if (const char* folder = std::getenv("VEXEL_LOOK_SHOTS")) {
            _render->frame().saveToFile(std::string(folder) + "/" + name + ".png", false);
        }
    }

    engine::test::TempDataDir _data;
    std::unique_ptr<engine::test::HeadlessRender> _render;
    SceneVexel* _scene = nullptr;
};

TEST_F(TileLook, WholeTilesStayApartOnTheBoardInTheTrayAndHeld)
{
    for (int i = 0; i < kColourCount; ++i) {
        fill({i + 1, 4}, kColours[i]);
    }
    steps(2);
    keepFrame("tiles-board");
    std::vector<Measured> board;
    for (int i = 0; i < kColourCount; ++i) {
        board.push_back({kColours[i], wholeTileLuma(boardTileAt({i + 1, 4}))});
    }
    expectApart(board, "on the board");

    std::vector<Measured> resting;
    std::vector<Measured> held;
    for (int first = 0; first < kColourCount; first += 3) {
        std::vector<TileType> colours;
        for (int i = first; i < std::min(first + 3, kColourCount); ++i) {
            colours.push_back(kColours[i]);
        }
        offerSingles(colours);
        for (size_t i = 0; i < colours.size(); ++i) {
            resting.push_back(
                {colours[i], wholeTileLuma(_scene->getTray()->getBlockList().at(i)->getTileList().at(0))});
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            BlockUI* block = hold(static_cast<int>(i), nullptr);
            if (first == 0 && i == 0) {
                keepFrame("tiles-held");
            }
            held.push_back({colours[i], wholeTileLuma(block->getTileList().at(0))});
            letGo();
        }
    }
    expectApart(resting, "resting in the tray");
    expectApart(held, "held");
    std::printf("closest whole-tile gap: board %.1f, tray %.1f, held %.1f\n", closestGap(board),
                closestGap(resting), closestGap(held));
}

// A block that fits nowhere is greyed out, not faded: its tiles keep their brightness, so they
// stay as far apart as in colour.
TEST_F(TileLook, GreyedOutBlocksThatFitNowhereStayApart)
{
    // Only isolated cells stay free: no block of two tiles or more fits.
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        if (cell.x % 2 != 0 || cell.y % 2 != 0) {
            fill(cell, kColours[i % kColourCount]);
        }
    }
    std::vector<Measured> greyed;
    for (int first = 0; first < kColourCount; first += 3) {
        std::vector<TileType> colours;
        for (int i = first; i < std::min(first + 3, kColourCount); ++i) {
            colours.push_back(kColours[i]);
        }
        offerSingles(colours, {BlockType::Square2, BlockType::Line2, BlockType::Line3});
        if (first == 0) {
            keepFrame("tiles-greyed");
        }
        for (size_t i = 0; i < colours.size(); ++i) {
            TileUI* tile = _scene->getTray()->getBlockList().at(i)->getTileList().at(0);
            EXPECT_TRUE(tile->isMuted()) << TileUI::getFileName(colours[i]);
            greyed.push_back({colours[i], wholeTileLuma(tile)});
        }
    }
    expectApart(greyed, "greyed out in the tray");
    std::printf("closest whole-tile gap greyed out: %.1f\n", closestGap(greyed));
}

// Row 2 holds all eight colours and one free cell; each colour of block held over that cell
// makes the row glow. Under every glow the eight tiles stay apart, and each keeps its own hue
// (no tile takes the held block's colour).
TEST_F(TileLook, TheGlowOfALineAboutToClearKeepsEveryColour)
{
    for (int i = 0; i < kColourCount; ++i) {
        fill({i + 1, 2}, kColours[i]);
    }
    fill({9, 2}, TileType::Blue);
    steps(2);
    std::vector<engine::Color4B> plain;
    for (int i = 0; i < kColourCount; ++i) {
        const engine::Vec2 centre =
            _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre({i + 1, 2})) + Vec2(0.0f, -40.0f);
        plain.push_back(_render->pixelAtDesign(centre));
    }
    // The edge band of each tile (its rim and the margin beyond), before any glow.
    const auto edgeBand = [this](int column) {
        std::vector<engine::Color4B> band;
        const Vec2 centre = _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre({column, 2}));
        for (float dx = -65.0f; dx <= -55.0f; dx += 1.0f) {
            band.push_back(_render->pixelAtDesign(centre + Vec2(dx, 0.0f)));
        }
        return band;
    };
    std::vector<std::vector<engine::Color4B>> plainEdges;
    for (int i = 0; i < kColourCount; ++i) {
        plainEdges.push_back(edgeBand(i + 1));
    }
    double closest = 255.0;
    double faintest = 21.0;
    for (const TileType held : kColours) {
        SCOPED_TRACE(TileUI::getFileName(held));
        offerSingles({held});
        const BoardCell free{0, 2};
        hold(0, &free);
        if (held == TileType::Green3) {
            keepFrame("glow");
        }
        std::vector<Measured> glowing;
        for (int i = 0; i < kColourCount; ++i) {
            glowing.push_back({kColours[i], wholeTileLuma(boardTileAt({i + 1, 2}))});
            // The hue of the face, sampled in the motif-free band under the centre: the channel
            // order of the plain tile is kept.
            const engine::Vec2 centre =
                _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre({i + 1, 2})) +
                Vec2(0.0f, -40.0f);
            const engine::Color4B seen = _render->pixelAtDesign(centre);
            const engine::Color4B before = plain[static_cast<size_t>(i)];
            const auto order = [](const engine::Color4B& c) {
                return std::vector<int>{c.r >= c.g, c.g >= c.b, c.r >= c.b};
            };
            EXPECT_EQ(order(seen), order(before))
                << TileUI::getFileName(kColours[i]) << " (" << int(before.r) << ", " << int(before.g) << ", "
                << int(before.b) << ") seen as (" << int(seen.r) << ", " << int(seen.g) << ", " << int(seen.b)
                << ")";
            // Lighter, never darker: a glow does not muddy the tile.
            EXPECT_GE(engine::test::luma709(seen) + 2.0, engine::test::luma709(before))
                << TileUI::getFileName(kColours[i]);
        }
        expectApart(glowing, "glowing");
        // The glow is seen: somewhere across each tile's edge it is 3 : 1 from what was there.
        for (int i = 0; i < kColourCount; ++i) {
            const std::vector<engine::Color4B> band = edgeBand(i + 1);
            double strongest = 1.0;
            for (size_t k = 0; k < band.size(); ++k) {
                strongest = std::max(
                    strongest, engine::test::contrastRatio(band[k], plainEdges[static_cast<size_t>(i)][k]));
            }
            EXPECT_GE(strongest, 3.0) << TileUI::getFileName(kColours[i]) << " does not glow";
            faintest = std::min(faintest, strongest);
        }
        closest = std::min(closest, closestGap(glowing));
        letGo();
    }
    std::printf("closest whole-tile gap under a glow: %.1f; the faintest glow %.1f : 1 at a tile's edge\n",
                closest, faintest);
}

// The landing outline of every colour, on an empty cell, by day and at night: its ring is at
// least 3 : 1 from the empty cell (the contrast wanted of a shape that must be seen).
TEST_F(TileLook, TheLandingOutlineOfEveryColourStandsOutFromTheEmptyCell)
{
    for (const bool night : {false, true}) {
        Setting::getInstance()->setEnableNightMode(night);
        _scene->updateStatusBackground();
        steps(2);
        for (const TileType colour : kColours) {
            SCOPED_TRACE(std::string(TileUI::getFileName(colour)) + (night ? " at night" : " by day"));
            offerSingles({colour});
            const BoardCell cell{3, 6};
            const Vec2 centre = _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre(cell));
            const engine::Color4B empty = _render->pixelAtDesign(centre + Vec2(-30.0f, 0.0f));
            // Held a tile's width to the right of the cell's centre, so the cell's left part
            // shows only the outline; the block still lands on the cell.
            BlockUI* block = _scene->getTray()->getBlockList().at(0);
            const Vec2 home = _scene->getTray()->convertToWorldSpace(block->getMyInitDraggingPos());
            engine::test::touchBegan(home);
            steps(1);
            engine::test::touchMoved(centre +
                                     Vec2(55.0f, -(block->getDistanceEnd() + SceneVexel::kLiftAboveFinger)));
            steps(20);
            if (colour == TileType::Yellow) {
                keepFrame(std::string("landing-yellow-") + (night ? "night" : "day"));
            }
            // The strongest contrast across the cell's left edge band, from its margin inward.
            double best = 1.0;
            for (float dx = -62.0f; dx <= -48.0f; dx += 1.0f) {
                best = std::max(best, engine::test::contrastRatio(
                                          _render->pixelAtDesign(centre + Vec2(dx, 0.0f)), empty));
            }
            EXPECT_GE(best, 3.0);
            letGo();
        }
    }
    Setting::getInstance()->setEnableNightMode(false);
}

} // namespace
