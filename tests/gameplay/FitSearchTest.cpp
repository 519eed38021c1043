// The fit search (isPlayNext), which decides when a game is over, against a plain mask search.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;
using gameplay_test::Offered;

using Mask = std::bitset<BoardGrid::kCellCount>;

// Every placement of the shape as a mask of the cells it covers.
std::vector<Mask> placements(BlockType type, float angle)
{
    std::vector<Mask> all;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        Mask mask;
        bool inside = true;
        for (const BoardCell& cell : ShapeTable::cellsCovered(type, angle, BoardGrid::cellOf(i))) {
            if (!BoardGrid::isInside(cell)) {
                inside = false;
                break;
            }
            mask.set(static_cast<size_t>(BoardGrid::indexOf(cell)));
        }
        if (inside) {
            all.push_back(mask);
        }
    }
    return all;
}

bool maskSearch(const Mask& occupied, const std::vector<Offered>& blocks)
{
    for (const Offered& block : blocks) {
        for (const Mask& placement : placements(block.type, block.angle)) {
            if ((placement & occupied).none()) {
                return true;
            }
        }
    }
    return false;
}

class FitSearch : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_NE(makeScene(), nullptr);
    }
    void setBoard(const Mask& occupied)
    {
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            board()->setAvailableAtIndex(i, !occupied.test(static_cast<size_t>(i)));
        }
    }
};

TEST_F(FitSearch, ALine5FitsAnEmptyBoardAndASquare3NeedsAFree3x3Square)
{
    offer({{BlockType::Line5, 90}});
    EXPECT_TRUE(scene()->isPlayNext(false));

    // Every third row and column taken: the free cells form 2 x 2 squares only.
    Mask occupied;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        occupied.set(static_cast<size_t>(i), cell.x % 3 == 2 || cell.y % 3 == 2);
    }
    setBoard(occupied);
    offer({{BlockType::Square3}});
    EXPECT_FALSE(scene()->isPlayNext(false));
    offer({{BlockType::Square3}, {BlockType::Square2}});
    EXPECT_TRUE(scene()->isPlayNext(false));
}

TEST_F(FitSearch, ThePlacementOfTheFirstProbeIsNotMissed)
{
    // The only free cells are column 0, rows 0 to 4: the one placement of an upright Line5 is the
    // one whose far end lies on cell 0, which the first probe of each block tests.
    struct Case
    {
        Offered block;
        std::vector<BoardCell> free;
    };
    const Case cases[] = {
        {{BlockType::Line5, 90}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {{BlockType::Square3, 180}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {{BlockType::Line2, 0}, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.block.type));
        Mask occupied;
        occupied.set();
        for (const BoardCell& cell : c.free) {
            occupied.reset(static_cast<size_t>(BoardGrid::indexOf(cell)));
        }
        setBoard(occupied);
        offer({c.block});
        ASSERT_TRUE(maskSearch(occupied, {c.block}));
        EXPECT_TRUE(scene()->isPlayNext(false));
    }
}

TEST_F(FitSearch, ProbedBlocksAreLeftWhereTheyWere)
{
    offer({{BlockType::Corner5, 270}, {BlockType::Line4, 90}, {BlockType::Single}});
    Mask occupied;
    occupied.set();
    setBoard(occupied);
    EXPECT_FALSE(scene()->isPlayNext(false));
    for (const BlockUI* block : tray()->getBlockList()) {
        EXPECT_EQ(block->getPosition(), block->getMyInitDraggingPos());
        EXPECT_EQ(block->getScale(), 0.6f);
        EXPECT_EQ(block->getTileAtIndex(0)->getScale(), 1.0f);
    }
}

TEST_F(FitSearch, AgreesWithAMaskSearchOnRandomBoardsAndTrays)
{
    std::mt19937 random(20240611u);
    std::uniform_real_distribution<double> density(0.35, 0.97);
    std::uniform_int_distribution<int> shape(0, kBlockTypeCount - 1);
    std::uniform_int_distribution<int> turn(0, 3);
    std::uniform_int_distribution<int> count(1, 3);
    int fits = 0;
    int misfits = 0;
    constexpr int kTrials = 4000;
    for (int trial = 0; trial < kTrials; ++trial) {
        Mask occupied;
        if (trial % 2 == 0) {
            std::bernoulli_distribution taken(density(random));
            for (int i = 0; i < BoardGrid::kCellCount; ++i) {
                occupied.set(static_cast<size_t>(i), taken(random));
            }
        } else {
            // A nearly full board whose free cells gather in the lower-left corner, where the
            // first probe of a search lands: the case a search is most likely to get wrong.
            std::uniform_int_distribution<int> side(1, 5);
            std::bernoulli_distribution stray(0.04);
            const int width = side(random);
            const int height = side(random);
            for (int i = 0; i < BoardGrid::kCellCount; ++i) {
                const BoardCell cell = BoardGrid::cellOf(i);
                const bool corner = cell.x < width && cell.y < height;
                occupied.set(static_cast<size_t>(i), !corner && !stray(random));
            }
        }
        std::vector<Offered> blocks;
        const int n = count(random);
        while (static_cast<int>(blocks.size()) < n) {
            const auto type = static_cast<BlockType>(shape(random));
            if (std::none_of(blocks.begin(), blocks.end(),
                             [&](const Offered& b) { return b.type == type; })) {
                blocks.push_back({type, ShapeTable::kAngles[turn(random)]});
            }
        }
        setBoard(occupied);
        offer(blocks);
        const bool expected = maskSearch(occupied, blocks);
        const bool found = scene()->isPlayNext(false);
        ASSERT_EQ(found, expected) << "trial " << trial << " board " << occupied.to_string();
        (expected ? fits : misfits) += 1;
    }
    // Both answers come up often enough for the comparison to mean something.
    EXPECT_GT(fits, kTrials / 5);
    EXPECT_GT(misfits, kTrials / 5);
}

} // namespace
