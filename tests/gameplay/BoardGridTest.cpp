// The board's cell arithmetic and flags, without a scene graph.
#include "gameplay/BoardGrid.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

TEST(BoardGrid, CellCentresAndIndices)
{
    struct Case
    {
        BoardCell cell;
        Vec2 centre;
        int index;
    };
    const Case cases[] = {
        {{0, 0}, {-585, -585}, 0}, {{9, 9}, {585, 585}, 99},  {{3, 7}, {-195, 325}, 73},
        {{9, 0}, {585, -585}, 9},  {{0, 9}, {-585, 585}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell.x << "," << c.cell.y);
        EXPECT_EQ(BoardGrid::cellCentre(c.cell), c.centre);
        EXPECT_EQ(BoardGrid::indexOf(c.cell), c.index);
        EXPECT_EQ(BoardGrid::cellOf(c.index), c.cell);
        EXPECT_EQ(BoardGrid::cellAt(c.centre), c.cell);
    }
}

TEST(BoardGrid, PointsOnTheRightOrTopEdgeAreOffTheBoard)
{
    struct Case
    {
        Vec2 point;
        bool onBoard;
        BoardCell cell;
    };
    const Case cases[] = {
        {{-650, -650}, true, {0, 0}}, // the lower-left corner belongs to cell (0, 0)
        {{649.9f, 649.9f}, true, {9, 9}},
        {{650, 0}, false, {}}, // column 10
        {{0, 650}, false, {}}, // row 10
        {{-520, -520}, true, {1, 1}}, // a cell boundary belongs to the cell above and right
        {{-900, 0}, false, {}},
        {{1e30f, 0}, false, {}}, // far away: no overflow on the way to a cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        const auto cell = BoardGrid::cellAt(c.point);
        ASSERT_EQ(cell.has_value(), c.onBoard);
        if (c.onBoard) {
            EXPECT_EQ(*cell, c.cell);
        }
    }
}

TEST(BoardGrid, FullRowsAndColumnsAndRefusedIndices)
{
    BoardGrid grid;
    EXPECT_EQ(grid.countOccupied(), 0);
    for (int x = 0; x < 10; ++x) {
        grid.setFree(BoardGrid::indexOf({x, 4}), false);
    }
    for (int y = 0; y < 9; ++y) {
        grid.setFree(BoardGrid::indexOf({6, y}), false);
    }
    EXPECT_TRUE(grid.isRowFull(4));
    EXPECT_FALSE(grid.isRowFull(5));
    EXPECT_FALSE(grid.isColumnFull(6)); // (6, 9) is still free
    grid.setFree(BoardGrid::indexOf({6, 9}), false);
    EXPECT_TRUE(grid.isColumnFull(6));
    EXPECT_EQ(grid.countOccupied(), 19);

    // Indices beyond the board are refused: they read as occupied and are never written.
    grid.setFree(100, false);
    grid.setFree(-1, false);
    EXPECT_FALSE(grid.isFree(100));
    EXPECT_EQ(grid.countOccupied(), 19);
    EXPECT_FALSE(grid.isRowFull(10));
}

} // namespace
