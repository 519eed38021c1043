/*
 * Judges a drop by walking its cells in tile order and recording a hit for each row or column
 * found full. The points come last, since they depend on the number of hits.
 */
#include "gameplay/DropScore.h"

#include <algorithm>

namespace {

bool seenBefore(std::vector<int>& seen, int line)
{
    if (std::find(seen.begin(), seen.end(), line) != seen.end()) {
        return true;
    }
    seen.push_back(line);
    return false;
}

std::vector<int> linesOf(const std::vector<LineHit>& hits, bool row)
{
    std::vector<int> lines;
    for (const LineHit& hit : hits) {
        if (hit.row == row) {
            lines.push_back(hit.line);
        }
    }
    return lines;
}

} // namespace

DropScore DropScore::judge(const BoardGrid& board, const std::vector<BoardCell>& tileCells)
{
    DropScore score;
    std::vector<int> rowsSeen;
    std::vector<int> columnsSeen;
    for (size_t i = 0; i < tileCells.size(); ++i) {
        const BoardCell& cell = tileCells[i];
        const int tile = static_cast<int>(i);
        // seenBefore runs first and notes the row even when it is not full, so a later tile on
        // that row is skipped either way.
        if (!seenBefore(rowsSeen, cell.y) && board.isRowFull(cell.y)) {
            score._hits.push_back({tile, true, cell.y});
        }
        if (!seenBefore(columnsSeen, cell.x) && board.isColumnFull(cell.x)) {
            score._hits.push_back({tile, false, cell.x});
        }
    }
    score._points = pointsFor(static_cast<int>(tileCells.size()), score.lines());
    return score;
}

int DropScore::pointsFor(int tiles, int lines)
{
    // Multiplying before halving keeps the division exact: 4 tiles and 2 lines give 4 + 10 * 2 * 3
    // / 2 = 34.
    return tiles + 10 * lines * (lines + 1) / 2;
}

std::vector<int> DropScore::rows() const
{
    return linesOf(_hits, true);
}

std::vector<int> DropScore::columns() const
{
    return linesOf(_hits, false);
}
