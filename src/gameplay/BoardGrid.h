// The board as plain data: which of the 10 x 10 cells are free, and the arithmetic that maps
// cells to indices and board points. BoardUI keeps one of these beside its tiles, so the rules
// of placing and clearing can be checked (and benchmarked) without a scene graph.
//
// Geometry, in board coordinates: a cell is 130 units square, row 0 is the bottom row, and the
// centre of cell (x, y) is (130x - 585, 130y - 585), so the cells fill the square from
// (-650, -650) to (650, 650) around the board's origin.
#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <optional>

struct BoardCell
{
    int x = 0;
    int y = 0;

    constexpr bool operator==(const BoardCell&) const = default;
};

class BoardGrid
{
public:
    static constexpr int kSide = 10; // cells per row and per column
    static constexpr int kCellCount = kSide * kSide;
    static constexpr float kCellSize = 130.0f; // one cell, in design points
    static constexpr float kHalfExtent = 650.0f; // half the board's side
    static constexpr float kFirstCentre = -585.0f; // centre of column 0 (and of row 0)

    static constexpr bool isInside(const BoardCell& cell)
    {
        return cell.x >= 0 && cell.x < kSide && cell.y >= 0 && cell.y < kSide;
    }
    static constexpr int indexOf(const BoardCell& cell) { return cell.x + kSide * cell.y; }
    static constexpr BoardCell cellOf(int index) { return {index % kSide, index / kSide}; }
    static constexpr engine::Vec2 cellCentre(const BoardCell& cell)
    {
        return {kCellSize * static_cast<float>(cell.x) + kFirstCentre,
                kCellSize * static_cast<float>(cell.y) + kFirstCentre};
    }
    // The cell under a board point: column (x + 650) / 130 and row (y + 650) / 130, truncated
    // toward zero; nullopt when either lies outside 0 to 9 (a point on the right or top edge
    // gives 10 and is refused).
    [[nodiscard]] static std::optional<BoardCell> cellAt(const engine::Vec2& boardPoint);

    BoardGrid();

    // Out-of-range indices read as occupied and are never written (logged).
    bool isFree(int index) const;
    void setFree(int index, bool free);
    bool isFree(const BoardCell& cell) const { return isInside(cell) && isFree(indexOf(cell)); }
    void setAllFree();
    int countOccupied() const;

    bool isRowFull(int row) const;
    bool isColumnFull(int column) const;

    const std::array<bool, kCellCount>& flags() const { return _free; }

private:
    std::array<bool, kCellCount> _free;
};
