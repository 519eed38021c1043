// What a drop completes and scores, from the board's flags alone.
#include "gameplay/DropScore.h"

#include <gtest/gtest.h>

namespace {

// A board whose `full` rows and columns are taken, and `cells` too.
BoardGrid boardWith(const std::vector<int>& fullRows, const std::vector<int>& fullColumns,
                    const std::vector<BoardCell>& cells)
{
    // A new grid starts with every cell free, so only the lines and cells asked for end up taken.
    BoardGrid board;
    // k serves as the x along each full row and as the y along each full column. Where lines
    // cross, a cell is simply marked taken twice.
    for (int k = 0; k < BoardGrid::kSide; ++k) {
        for (const int row : fullRows) {
            board.setFree(BoardGrid::indexOf({k, row}), false);
        }
        for (const int column : fullColumns) {
            board.setFree(BoardGrid::indexOf({column, k}), false);
        }
    }
    for (const BoardCell& cell : cells) {
        board.setFree(BoardGrid::indexOf(cell), false);
    }
    return board;
}

TEST(DropScore, EachLineIsFoundOnceFromTheFirstTileOnItAndScoresTheBonus)
{
    struct Case
    {
        const char* name;
        std::vector<BoardCell> cells; // the drop's, in tile order
        std::vector<int> fullRows;
        std::vector<int> fullColumns;
        // Each hit holds the index of the tile that found the line, true for a row or false for a
        // column, and the line's number. Tiles are taken in order, row before column. In the last
        // case tile 1 at (4, 3) reports only column 4, as tile 0 already found row 3.
        std::vector<LineHit> hits;
        // One point per tile plus the bonus for the lines: four tiles and three lines give 4 + 60
        // = 64.
        int points;
    };
    const Case cases[] = {
        {"no line", {{4, 4}}, {}, {}, {}, 1},
        {"a Single completing a row", {{7, 4}}, {4}, {}, {{0, true, 4}}, 11},
        {"a Line3 completing a row and a column, both found by one tile",
         {{5, 2}, {5, 3}, {5, 4}},
         {2},
         {5},
         {{0, true, 2}, {0, false, 5}},
         33},
        {"rows 2 and 5 and column 7, found by the tiles that first lie on them",
         {{7, 5}, {7, 4}, {7, 3}, {7, 2}},
         {2, 5},
         {7},
         {{0, true, 5}, {0, false, 7}, {3, true, 2}},
         64},
        {"two rows and two columns",
         {{3, 3}, {4, 3}, {3, 4}, {4, 4}},
         {3, 4},
         {3, 4},
         {{0, true, 3}, {0, false, 3}, {1, false, 4}, {2, true, 4}},
         104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The drop's own cells are already marked taken on the board handed to judge, since a line
        // counts as full only with them in place.
        const DropScore score = DropScore::judge(boardWith(c.fullRows, c.fullColumns, c.cells), c.cells);
        EXPECT_EQ(score.hits(), c.hits);
        EXPECT_EQ(score.lines(), static_cast<int>(c.hits.size()));
        EXPECT_EQ(score.points(), c.points);
    }
}

TEST(DropScore, RowsAndColumnsInTheOrderFound)
{
    const std::vector<BoardCell> cells = {{7, 5}, {7, 4}, {7, 3}, {7, 2}};
    const DropScore score = DropScore::judge(boardWith({2, 5}, {7}, cells), cells);
    // Rows come in the order the tiles met them, 5 before 2, and are not sorted.
    EXPECT_EQ(score.rows(), (std::vector<int>{5, 2}));
    EXPECT_EQ(score.columns(), (std::vector<int>{7}));
}

TEST(DropScore, TheBonusGrowsWithEveryLineOfOneDrop)
{
    // Each further line adds 10 more than the one before: 10, then 20, then 30, so three lines
    // make 60.
    const int bonus[] = {0, 10, 30, 60, 100, 150, 210};
    for (int lines = 0; lines <= 6; ++lines) {
        EXPECT_EQ(DropScore::pointsFor(5, lines), 5 + bonus[lines]) << lines << " lines";
    }
}

} // namespace
