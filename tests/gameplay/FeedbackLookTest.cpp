// The points of a clear and the hint's message as a player sees them on a 768 x 1152 playing
// screen, with the generated atlas and fonts: by day (both board looks) and at night, the ink of
// the points keeps at least 4.5:1 against the board behind it and against its own halo, midway
// through the rise with coloured tiles around; the message, over a board full of tiles, as much
// against its plate; and the hint's cells stand out from the empty cells as the landing
// preview's do. VEXEL_LOOK_SHOTS=DIR keeps the frames and prints the figures.
#include "SceneLookFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/HaloLabel.h"
#include "gameplay/PlacementHint.h"
#include "gameplay/PointsFloat.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataBlockUI.h"
#include "storage/Setting.h"
#include "support/Contrast.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"

#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using engine::Color4B;
using engine::Vec2;

constexpr double kWantedTextContrast = 4.5;
// A pixel this close to the ink (sum of channel differences) is the glyph's inside, not its edge.
constexpr int kInkDistance = 30;

int distance(const Color4B& a, const engine::Color3B& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Mode
{
    const char* name;
    bool night;
    int dayMode;
};
const Mode kModes[] = {{"day", false, 1}, {"day2", false, 2}, {"night", true, 1}};

// What the ink of a line of text is drawn against.
struct TextContrast
{
    int inkPixels = 0;
    double againstBoard = 0.0; // the ink against the board behind the ink's own pixels
    double againstHalo = 0.0; // the ink against its halo (and plate), measured where they show
    double worstPixel = 0.0; // the lowest of any one ink pixel against what lies behind it
};

class FeedbackLook : public gameplay_test::SceneLookTest
{
protected:
    FeedbackLook() : SceneLookTest(768, 1152) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneLookTest::SetUp());
        Setting::getInstance()->setEnableNightMode(false);
        // No flake may fall over the text being measured.
        Setting::getInstance()->setSnowOn(false);
        showScene();
    }

    void TearDown() override
    {
        Setting::getInstance()->setBackgroundDayMode(1);
        Setting::getInstance()->setEnableNightMode(false);
    }

    void show(const Mode& mode)
    {
        Setting::getInstance()->setBackgroundDayMode(mode.dayMode);
        setNight(mode.night);
    }

    BoardUI* board() const { return _scene->getBoard(); }

    void fill(const BoardCell& cell, TileType colour)
    {
        board()->ve1TileTaiViTri(BoardGrid::indexOf(cell),
                                 Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)), colour);
        board()->setAvailableAtIndex(BoardGrid::indexOf(cell), false);
    }

    void clearBoard()
    {
        _scene->freeAllTile();
        steps(1);
    }

    struct Offered
    {
        BlockType type;
        TileType colour;
        float angle = 0.0f;
    };

    void offer(const std::vector<Offered>& blocks)
    {
        std::vector<DataBlockUI> records;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const Vec2 slot = ThreeBlockUI::slotPosition(static_cast<int>(i));
            records.emplace_back(static_cast<int32_t>(blocks[i].type), static_cast<int32_t>(blocks[i].colour),
                                 static_cast<int32_t>(i), slot.x, slot.y, blocks[i].angle);
        }
        std::vector<DataBlockUI*> pointers;
        for (DataBlockUI& record : records) {
            pointers.push_back(&record);
        }
        _scene->getTray()->loadkStateAllBlocks(pointers);
        steps(2);
    }

    // Drags the block in slot 0 with its first tile onto `anchor` and lets go, as a finger does.
    void drop(const BoardCell& anchor)
    {
        ThreeBlockUI* tray = _scene->getTray();
        BlockUI* block = tray->getBlockList().at(0);
        const Vec2 home = tray->convertToWorldSpace(block->getMyInitDraggingPos());
        const Vec2 tile = board()->convertToWorldSpace(BoardGrid::cellCentre(anchor));
        const Vec2 finger = tile -
                            ShapeTable::rotatedCentres(block->getBlockType(), block->getRotation()).at(0) -
                            Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
        engine::test::touchBegan(home);
        steps(1);
        for (int i = 1; i <= 4; ++i) {
            engine::test::touchMoved(home + (finger - home) * (static_cast<float>(i) / 4.0f));
            steps(1);
        }
        steps(12);
        engine::test::touchEnded(finger);
    }

    // The ink of `text` against the frame drawn without it, both drawn without time passing.
    TextContrast measure(HaloLabel* text, engine::Node* shown)
    {
        const Vec2 centre = text->convertToWorldSpace(Vec2::ZERO);
        const engine::Size size = text->textSize();
        const Vec2 topLeft = _render->designToPixel(centre + Vec2(-size.width / 2, size.height / 2));
        const Vec2 bottomRight = _render->designToPixel(centre + Vec2(size.width / 2, -size.height / 2));
        shown->setVisible(false);
        _render->step(0.0f);
        const engine::Image behind = _render->frame();
        shown->setVisible(true);
        _render->step(0.0f);
        const engine::Image& with = _render->frame();
        const engine::Color3B ink = text->getInk()->getDisplayedColor();
        const engine::Color3B halo = text->getHalo(0)->getDisplayedColor();

        double inkSum[3] = {0, 0, 0};
        double behindSum[3] = {0, 0, 0};
        double haloSum[3] = {0, 0, 0};
        int haloPixels = 0;
        TextContrast result;
        result.worstPixel = 21.0;
        for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
            for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
                const Color4B p = with.getPixel(x, y);
                const Color4B b = behind.getPixel(x, y);
                if (distance(p, ink) <= kInkDistance) {
                    ++result.inkPixels;
                    inkSum[0] += p.r, inkSum[1] += p.g, inkSum[2] += p.b;
                    behindSum[0] += b.r, behindSum[1] += b.g, behindSum[2] += b.b;
                    result.worstPixel = std::min(result.worstPixel, engine::test::contrastRatio(p, b));
                } else if (distance(p, halo) <= kInkDistance) {
                    ++haloPixels;
                    haloSum[0] += p.r, haloSum[1] += p.g, haloSum[2] += p.b;
                }
            }
        }
        const auto mean = [](const double* sum, int n) {
            const auto channel = [n](double v) {
                return static_cast<uint8_t>(std::lround(v / std::max(n, 1)));
            };
            return Color4B(channel(sum[0]), channel(sum[1]), channel(sum[2]), 255);
        };
        const Color4B inkMean = mean(inkSum, result.inkPixels);
        result.againstBoard = engine::test::contrastRatio(inkMean, mean(behindSum, result.inkPixels));
        result.againstHalo = engine::test::contrastRatio(inkMean, mean(haloSum, haloPixels));
        return result;
    }

    void report(const std::string& what, const TextContrast& c) const
    {
        if (std::getenv("VEXEL_LOOK_SHOTS") != nullptr) {
            std::cout << what << ": " << c.inkPixels << " ink pixels, ink against the board behind it "
                      << c.againstBoard << ":1, against its halo " << c.againstHalo
                      << ":1, worst single pixel " << c.worstPixel << ":1\n";
        }
    }

    // On a plate the board behind does not touch the ink: the plate is what it is read against.
    void expectReadable(const std::string& what, const TextContrast& c, bool onPlate = false) const
    {
        report(what, c);
        EXPECT_GT(c.inkPixels, 200) << what << ": the ink was not found";
        if (!onPlate) {
            EXPECT_GE(c.againstBoard, kWantedTextContrast) << what;
        }
        EXPECT_GE(c.againstHalo, kWantedTextContrast) << what;
    }

    void keepFrame(const std::string& name) const
    {
        if (const char* folder = std::getenv("VEXEL_LOOK_SHOTS")) {
            EXPECT_TRUE(_render->frame().saveToFile(std::string(folder) + "/" + name + ".png", false));
        }
    }
};

// A Line3 on (3, 3)..(5, 3) completes row 3 and column 4; the points rise from their crossing past
// coloured tiles on rows 4 and 2.
TEST_F(FeedbackLook, ThePointsOfAClearReadMidwayThroughTheirRise)
{
    const TileType colours[] = {TileType::Yellow, TileType::Green,  TileType::Red,    TileType::Blue,
                                TileType::Orange, TileType::Green2, TileType::Green3, TileType::Blue2};
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        show(mode);
        clearBoard();
        for (int k = 0; k < BoardGrid::kSide; ++k) {
            if (k < 3 || k > 5) {
                fill({k, 3}, colours[static_cast<size_t>(k) % 8]);
            }
            if (k != 3) {
                fill({4, k}, colours[static_cast<size_t>(k + 3) % 8]);
            }
        }
        for (int k = 1; k < 8; ++k) {
            if (k != 4) {
                fill({k, 4}, colours[static_cast<size_t>(k + 5) % 8]);
                fill({k, 2}, colours[static_cast<size_t>(k + 1) % 8]);
            }
        }
        offer({{BlockType::Line3, TileType::Red},
               {BlockType::Single, TileType::Blue},
               {BlockType::Square2, TileType::Yellow}});
        drop({3, 3});
        PointsFloat* points = _scene->getPointsFloat();
        ASSERT_NE(points, nullptr);
        ASSERT_TRUE(points->isVisible());
        ASSERT_EQ(points->getLinesLabel()->getString(), "2 lines!");
        // Halfway up: the wave has ended, the float is at full strength.
        steps(static_cast<int>(std::lround(PointsFloat::kDuration / 2 * 60)));
        EXPECT_FALSE(_scene->isClearing());
        EXPECT_GT(points->getPositionY(), BoardGrid::cellCentre({4, 3}).y + PointsFloat::kRise / 3);
        expectReadable(std::string(mode.name) + " points " + points->getPointsLabel()->getString(),
                       measure(points->getPointsLabel(), points));
        expectReadable(std::string(mode.name) + " lines", measure(points->getLinesLabel(), points));
        keepFrame(std::string("points-") + mode.name);
        steps(60);
        EXPECT_FALSE(points->isVisible());
    }
}

TEST_F(FeedbackLook, TheHintsCellsAndItsMessageStandOut)
{
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        show(mode);
        clearBoard();
        // Only an upright strip of three in column 8 and the odd cell are free; the square fits
        // nowhere, the upright Line3 in the strip.
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            const bool strip = cell.x == 8 && cell.y >= 4 && cell.y <= 6;
            const bool open = (cell.x + 3 * cell.y) % 7 == 0 && cell.x != 8;
            if (!strip && !open) {
                fill(cell, static_cast<TileType>(1 + (cell.x * 3 + cell.y * 5) % 8));
            }
        }
        offer({{BlockType::Square2, TileType::Yellow}, {BlockType::Line3, TileType::Orange, 90.0f}});

        const Vec2 cell = board()->convertToWorldSpace(BoardGrid::cellCentre({8, 5}));
        const Color4B emptyCell = _render->pixelAtDesign(cell + Vec2(-30.0f, 0.0f));
        ASSERT_TRUE(_scene->showPlacementHint());
        steps(18);
        keepFrame(std::string("hint-") + mode.name);
        // The strongest contrast across the cell's left edge band, as for the landing preview.
        double best = 1.0;
        for (float dx = -62.0f; dx <= -48.0f; dx += 1.0f) {
            best = std::max(
                best, engine::test::contrastRatio(_render->pixelAtDesign(cell + Vec2(dx, 0.0f)), emptyCell));
        }
        if (std::getenv("VEXEL_LOOK_SHOTS") != nullptr) {
            std::cout << mode.name << " hint: the cell's ring against the empty cell " << best << ":1\n";
        }
        EXPECT_GE(best, 3.0);
        steps(60);

        // Nothing fits once the strip is taken: the message, over tiles and empty cells.
        for (int y = 4; y <= 6; ++y) {
            fill({8, y}, TileType::Green);
        }
        steps(1);
        ASSERT_TRUE(_scene->showPlacementHint());
        steps(18);
        HaloLabel* message = _scene->getHintMessage();
        ASSERT_NE(message, nullptr);
        ASSERT_TRUE(message->isVisible());
        ASSERT_NE(message->getPlate(), nullptr);
        expectReadable(std::string(mode.name) + " message", measure(message, message), true);
        keepFrame(std::string("no-fit-") + mode.name);
        steps(60);
        EXPECT_FALSE(message->isVisible());
    }
}

} // namespace
