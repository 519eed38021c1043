// What a drop completes and scores, as plain data: given the board after the drop's cells are
// taken and those cells in tile order, the rows and columns that are now full and the points.
// The game scene marks the tiles and starts the clearing wave from this; it can be checked
// without a scene graph.
//
// Each row and column is looked at once, from the first tile that lies on it. Points: one per
// tile plus 10 * L * (L + 1) / 2 for L lines completed (10, 30, 60, 100, 150, 210).
#pragma once

#include "gameplay/BoardGrid.h"

#include <vector>

// A completed line and the tile that found it.
struct LineHit
{
    int tile = 0; // index into the drop's tiles
    bool row = false; // a row (else a column)
    int line = 0; // the row or column number

    constexpr bool operator==(const LineHit&) const = default;
};

class DropScore
{
public:
    static DropScore judge(const BoardGrid& board, const std::vector<BoardCell>& tileCells);
    static int pointsFor(int tiles, int lines);

    const std::vector<LineHit>& hits() const { return _hits; } // in the order found
    std::vector<int> rows() const;
    std::vector<int> columns() const;
    int lines() const { return static_cast<int>(_hits.size()); }
    int points() const { return _points; }

private:
    std::vector<LineHit> _hits;
    int _points = 0;
};
