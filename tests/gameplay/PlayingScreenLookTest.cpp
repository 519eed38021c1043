// The playing screen as it is drawn, with the generated atlas and fonts: the eight tile colours
// and the empty cells stay apart in greyscale and for colour-blind players, by day and at night;
// a tile looks the same at every quarter turn; and the score digits are never hidden by the
// board. Sampled from headless frames at one pixel per design point.
#include "SceneLookFixture.h"

#include "atlas_builder/ColourVision.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/DataBlockUI.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using colour_vision::Vision;
using engine::Vec2;

constexpr int kSide = 130;

const TileType kColours[] = {TileType::Blue,   TileType::Green,  TileType::Red,    TileType::Orange,
                             TileType::Green2, TileType::Yellow, TileType::Green3, TileType::Blue2};

struct Look
{
    std::string name;
    std::array<double, colour_vision::kVisions.size()> luma{};
};

class PlayingScreenLook : public gameplay_test::SceneLookTest
{
protected:
    PlayingScreenLook() : SceneLookTest(1536, 2304) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneLookTest::SetUp());
        showScene();
    }

    // Mean luma of a cell's face, for every kind of vision, from the last frame.
    Look faceOf(const BoardCell& cell, const std::string& name) const
    {
        const Vec2 centre = _scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre(cell));
        const int half = kSide / 2 - colour_vision::kFaceInset;
        const Vec2 topLeft =
            _render->designToPixel(centre + Vec2(static_cast<float>(-half), static_cast<float>(half)));
        Look look{name, {}};
        int count = 0;
        for (int y = 0; y < 2 * half; ++y) {
            for (int x = 0; x < 2 * half; ++x) {
                const engine::Color4B p =
                    _render->pixelAt(static_cast<int>(topLeft.x) + x, static_cast<int>(topLeft.y) + y);
                const colour_vision::Rgb rgb = {double(p.r), double(p.g), double(p.b)};
                for (size_t v = 0; v < look.luma.size(); ++v) {
                    look.luma[v] += colour_vision::seenLuma(rgb, colour_vision::kVisions[v]);
                }
                ++count;
            }
        }
        for (double& l : look.luma) {
            l /= count;
        }
        return look;
    }

    // Writes the last frame to $VEXEL_LOOK_SHOTS/<name>.png when that folder is given (and a
    // Rec. 709 greyscale copy as <name>-grey.png), for looking at.
    void keepFrame(const std::string& name) const
    {
        const char* folder = std::getenv("VEXEL_LOOK_SHOTS");
        if (folder == nullptr) {
            return;
        }
        const engine::Image& frame = _render->frame();
        EXPECT_TRUE(frame.saveToFile(std::string(folder) + "/" + name + ".png", false));
        engine::Image grey(frame.getWidth(), frame.getHeight());
        for (int y = 0; y < frame.getHeight(); ++y) {
            for (int x = 0; x < frame.getWidth(); ++x) {
                const engine::Color4B p = frame.getPixel(x, y);
                const auto l = static_cast<uint8_t>(
                    std::lround(colour_vision::luma709({double(p.r), double(p.g), double(p.b)})));
                grey.setPixel(x, y, engine::Color4B(l, l, l, 255));
            }
        }
        EXPECT_TRUE(grey.saveToFile(std::string(folder) + "/" + name + "-grey.png", false));
    }
};

// Every two colours, and every colour and the empty cell, at least 20 levels of Rec. 709 luma
// apart, and 12 under the Machado et al. (2009) simulation of each deficiency at severity 1.0.
TEST_F(PlayingScreenLook, TileColoursAndTheEmptyCellStayApartByDayAndAtNight)
{
    BoardUI* board = _scene->getBoard();
    for (int i = 0; i < 8; ++i) {
        const BoardCell cell{i + 1, 4};
        board->ve1TileTaiViTri(BoardGrid::indexOf(cell), Vec2(static_cast<float>(cell.x), 4.0f), kColours[i]);
        board->setAvailableAtIndex(BoardGrid::indexOf(cell), false);
    }
    struct Mode
    {
        const char* name;
        bool night;
        int dayMode;
    };
    for (const Mode& mode : {Mode{"day", false, 1}, Mode{"day2", false, 2}, Mode{"night", true, 1}}) {
        SCOPED_TRACE(mode.name);
        Setting::getInstance()->setBackgroundDayMode(mode.dayMode);
        setNight(mode.night);
        keepFrame(std::string("colours-") + mode.name);
        std::vector<Look> looks;
        for (int i = 0; i < 8; ++i) {
            looks.push_back(faceOf({i + 1, 4}, TileUI::getFileName(kColours[i])));
        }
        looks.push_back(faceOf({0, 4}, "empty cell"));
        for (size_t a = 0; a < looks.size(); ++a) {
            for (size_t b = a + 1; b < looks.size(); ++b) {
                for (size_t v = 0; v < colour_vision::kVisions.size(); ++v) {
                    const Vision vision = colour_vision::kVisions[v];
                    const double wanted = vision == Vision::Normal ? 20.0 : 12.0;
                    EXPECT_GE(std::fabs(looks[a].luma[v] - looks[b].luma[v]), wanted)
                        << looks[a].name << " " << looks[a].luma[v] << " vs " << looks[b].name << " "
                        << looks[b].luma[v] << " in " << colour_vision::visionName(vision);
                }
            }
        }
    }
    setNight(false);
}

// Tiles in the tray turn with their block, tiles on the board never do: a tile must look the
// same at 0, 90, 180 and 270 degrees.
TEST_F(PlayingScreenLook, EveryTileLooksTheSameAtEveryQuarterTurn)
{
    _scene->getBoard()->setVisible(false);
    _scene->getTray()->setVisible(false);
    std::vector<std::array<TileUI*, 4>> rows;
    for (int i = 0; i < 8; ++i) {
        std::array<TileUI*, 4> row{};
        for (int turn = 0; turn < 4; ++turn) {
            TileUI* tile = TileUI::create(kColours[i]);
            ASSERT_NE(tile, nullptr);
            tile->setPosition(300.0f + 200.0f * static_cast<float>(turn),
                              300.0f + 200.0f * static_cast<float>(i));
            tile->setRotation(90.0f * static_cast<float>(turn));
            _scene->addChild(tile, 50);
            row[static_cast<size_t>(turn)] = tile;
        }
        rows.push_back(row);
    }
    steps(1);
    keepFrame("quarter-turns");
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(TileUI::getFileName(kColours[i]));
        const Vec2 upright = _render->designToPixel(rows[i][0]->getPosition() + Vec2(-kSide / 2, kSide / 2));
        for (int turn = 1; turn < 4; ++turn) {
            const Vec2 turned = _render->designToPixel(rows[i][static_cast<size_t>(turn)]->getPosition() +
                                                       Vec2(-kSide / 2, kSide / 2));
            double difference = 0.0;
            int far = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    const engine::Color4B a =
                        _render->pixelAt(static_cast<int>(upright.x) + x, static_cast<int>(upright.y) + y);
                    const engine::Color4B b =
                        _render->pixelAt(static_cast<int>(turned.x) + x, static_cast<int>(turned.y) + y);
                    const int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
                    difference += d;
                    far += d > 24;
                }
            }
            EXPECT_LT(difference / (kSide * kSide), 1.0) << turn * 90 << " degrees";
            EXPECT_LT(far, kSide) << turn * 90 << " degrees";
        }
    }
}

// The digits of both numbers, found in a frame without the board, are all still there with it.
TEST_F(PlayingScreenLook, TheScoreDigitsAreNeverHiddenByTheBoard)
{
    ScoreUI* score = _scene->getScoreUI();
    BoardUI* board = _scene->getBoard();
    for (const bool night : {false, true}) {
        setNight(night);
        for (const int value : {0, 7, 88, 9999999}) {
            SCOPED_TRACE(std::string(night ? "night " : "day ") + std::to_string(value));
            score->setScore(value);
            score->setHightScore(value);
            board->setVisible(false);
            steps(1);
            const engine::Image alone = _render->frame();
            board->setVisible(true);
            steps(1);
            if (value == 9999999) {
                keepFrame(std::string("score-") + (night ? "night" : "day"));
            }
            for (engine::Label* label : {score->getScoreLabel(), score->getBestLabel()}) {
                ASSERT_NE(label, nullptr);
                const engine::Rect box = label->getNodeToWorldTransform().applyToRect(
                    engine::Rect(Vec2::ZERO, label->getContentSize()));
                const Vec2 topLeft = _render->designToPixel(Vec2(box.getMinX(), box.getMaxY()));
                const Vec2 bottomRight = _render->designToPixel(Vec2(box.getMaxX(), box.getMinY()));
                // Inside the screen, too.
                EXPECT_GE(box.getMinX(), 0.0f);
                EXPECT_LE(box.getMaxX(), 1536.0f);
                EXPECT_LE(box.getMaxY(), 2304.0f);
                const engine::Color3B ink = label->getDisplayedColor();
                int digits = 0;
                int hidden = 0;
                for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(bottomRight.y); ++y) {
                    for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(bottomRight.x); ++x) {
                        const engine::Color4B p = alone.getPixel(x, y);
                        if (std::abs(p.r - ink.r) + std::abs(p.g - ink.g) + std::abs(p.b - ink.b) > 30) {
                            continue;
                        }
                        ++digits;
                        const engine::Color4B q = _render->pixelAt(x, y);
                        hidden += p.r != q.r || p.g != q.g || p.b != q.b;
                    }
                }
                EXPECT_GT(digits, 500);
                EXPECT_EQ(hidden, 0) << "of " << digits << " digit pixels";
            }
        }
    }
    setNight(false);
}

// A block held over a drop that completes a row and a column: its landing cells are outlined in
// its colour and the two lines glow; both vanish once the block is let go off the board.
TEST_F(PlayingScreenLook, TheLandingPreviewIsDrawnAndGoes)
{
    BoardUI* board = _scene->getBoard();
    const auto fill = [board](const BoardCell& cell, TileType colour) {
        board->ve1TileTaiViTri(BoardGrid::indexOf(cell),
                               Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)), colour);
        board->setAvailableAtIndex(BoardGrid::indexOf(cell), false);
    };
    for (int k = 0; k < BoardGrid::kSide; ++k) {
        if (k < 3 || k > 5) {
            fill({k, 2}, kColours[k % 8]);
        }
        if (k != 2) {
            fill({4, k}, kColours[(k + 3) % 8]);
        }
    }
    DataBlockUI line(static_cast<int32_t>(BlockType::Line3), static_cast<int32_t>(TileType::Red), 0,
                     ThreeBlockUI::slotPosition(1).x, ThreeBlockUI::slotPosition(1).y, 0.0f);
    _scene->getTray()->loadkStateAllBlocks({&line});
    BlockUI* block = _scene->getTray()->getBlockList().at(0);
    const Vec2 home = _scene->getTray()->convertToWorldSpace(block->getMyInitDraggingPos());
    // The finger that holds the full-size block over (3..5, 2), 45 units right of the cells'
    // centres (its tiles still land there), so the left edge of (3, 2) shows what is under it.
    const Vec2 finger = board->convertToWorldSpace(BoardGrid::cellCentre({4, 2})) + Vec2(45.0f, 0.0f) -
                        Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
    steps(1);
    // The band of the block's colour inside the landing cell's ring, and the dark halo that
    // the glow draws just outside a glowing tile's face.
    const Vec2 landingEdge = board->convertToWorldSpace(BoardGrid::cellCentre({3, 2})) + Vec2(-53.0f, 0.0f);
    const Vec2 glowing = board->convertToWorldSpace(BoardGrid::cellCentre({8, 2})) + Vec2(-62.5f, 0.0f);
    const engine::Color4B edgeBefore = _render->pixelAtDesign(landingEdge);
    const engine::Color4B glowBefore = _render->pixelAtDesign(glowing);

    engine::test::touchBegan(home);
    steps(1);
    engine::test::touchMoved(finger);
    steps(20);
    keepFrame("preview");
    const engine::Color4B edgeHeld = _render->pixelAtDesign(landingEdge);
    const engine::Color4B glowHeld = _render->pixelAtDesign(glowing);
    const auto apart = [](const engine::Color4B& a, const engine::Color4B& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // The uncovered edge of the landing cell shows the red outline; the glow rings the tiles of
    // the two lines.
    EXPECT_GT(apart(edgeBefore, edgeHeld), 60) << "no outline drawn";
    EXPECT_GT(edgeHeld.r, edgeHeld.g + 60);
    EXPECT_GT(apart(glowBefore, glowHeld), 20) << "no glow drawn";

    engine::test::touchMoved(Vec2::ZERO);
    engine::test::touchEnded(Vec2::ZERO);
    steps(30);
    EXPECT_LE(apart(edgeBefore, _render->pixelAtDesign(landingEdge)), 3);
    EXPECT_LE(apart(glowBefore, _render->pixelAtDesign(glowing)), 3);
}

} // namespace
