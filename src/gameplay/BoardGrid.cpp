/*
 * Turns board points into cells and keeps one flag per cell, true meaning free. A bad index is
 * answered with a warning, a bad row or column silently. Nothing is cached, so each count or line
 * check reads the flags as the last write left them.
 */
#include "gameplay/BoardGrid.h"

#include "engine/base/Log.h"

#include <cmath>

namespace {
constexpr const char* kTag = "board";
}

std::optional<BoardCell> BoardGrid::cellAt(const engine::Vec2& boardPoint)
{
    // Adding 650 moves the origin to the bottom-left corner: x = 0 gives 650 / 130 = 5, so column
    // 5.
    const float column = std::trunc((boardPoint.x + kHalfExtent) / kCellSize);
    const float row = std::trunc((boardPoint.y + kHalfExtent) / kCellSize);
    // Compare as floats first: a far-away point must not overflow the conversion to int.
    if (!(column >= 0.0f && column < kSide && row >= 0.0f && row < kSide)) {
        // NaN fails every comparison, so the negated test sends it here too.
        return std::nullopt;
    }
    return BoardCell{static_cast<int>(column), static_cast<int>(row)};
}

BoardGrid::BoardGrid()
{
    // The array has no initialiser of its own; without this the flags would be indeterminate.
    _free.fill(true);
}

bool BoardGrid::isFree(int index) const
{
    if (index < 0 || index >= kCellCount) {
        engine::log::warn(kTag, "cell index %i is outside the board", index);
        return false;
    }
    return _free[static_cast<size_t>(index)];
}

void BoardGrid::setFree(int index, bool free)
{
    if (index < 0 || index >= kCellCount) {
        engine::log::warn(kTag, "refused to mark cell index %i, outside the board", index);
        return;
    }
    _free[static_cast<size_t>(index)] = free;
}

void BoardGrid::setAllFree()
{
    _free.fill(true);
}

int BoardGrid::countOccupied() const
{
    int count = 0;
    for (const bool free : _free) {
        count += free ? 0 : 1;
    }
    return count;
}

bool BoardGrid::isRowFull(int row) const
{
    if (row < 0 || row >= kSide) {
        return false;
    }
    // Row 3 reads the neighbouring indices 30 to 39.
    for (int x = 0; x < kSide; ++x) {
        if (_free[static_cast<size_t>(indexOf({x, row}))]) {
            return false;
        }
    }
    return true;
}

bool BoardGrid::isColumnFull(int column) const
{
    if (column < 0 || column >= kSide) {
        return false;
    }
    // Cells of a column lie ten indices apart: column 3 reads 3, 13 and so on up to 93.
    for (int y = 0; y < kSide; ++y) {
        if (_free[static_cast<size_t>(indexOf({column, y}))]) {
            return false;
        }
    }
    return true;
}
