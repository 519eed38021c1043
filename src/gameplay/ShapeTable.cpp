/*
 * Turns a shape and an angle into plain geometry. The centres at rotation 0 are looked up, turned
 * by whole quarter turns, and the turned list yields either the reach below the centre or the
 * covered cells. List order survives each step, so entry k stays the same tile throughout.
 */
#include "gameplay/ShapeTable.h"

#include <array>
#include <cmath>

namespace {

using engine::Vec2;

// A row's index is the numeric value of its BlockType, so rows cannot be reordered on their own.
// The first centre of a row is the tile that cellsCovered puts on the anchor.
const std::array<std::vector<Vec2>, kBlockTypeCount>& shapes()
{
    static const std::array<std::vector<Vec2>, kBlockTypeCount> table = {{
        // Square2
        {{-65, -65}, {65, -65}, {-65, 65}, {65, 65}},
        // Square3: row by row from the bottom, left to right
        {{-130, -130},
         {0, -130},
         {130, -130},
         {-130, 0},
         {0, 0},
         {130, 0},
         {-130, 130},
         {0, 130},
         {130, 130}},
        // Corner3: a 2 x 2 square without its top-right tile
        {{-65, -65}, {65, -65}, {-65, 65}},
        // Corner5: the bottom row and the left column of the 3 x 3 square
        {{-130, -130}, {0, -130}, {130, -130}, {-130, 0}, {-130, 130}},
        // Line2 .. Line5
        {{-65, 0}, {65, 0}},
        {{-130, 0}, {0, 0}, {130, 0}},
        {{-195, 0}, {-65, 0}, {65, 0}, {195, 0}},
        {{-260, 0}, {-130, 0}, {0, 0}, {130, 0}, {260, 0}},
        // Single
        {{0, 0}},
    }};
    return table;
}

} // namespace

bool ShapeTable::isValid(BlockType type)
{
    const auto value = static_cast<int32_t>(type);
    return value >= 0 && value < kBlockTypeCount;
}

const std::vector<Vec2>& ShapeTable::tileCentres(BlockType type)
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Vec2> none;
    return isValid(type) ? shapes()[static_cast<size_t>(type)] : none;
}

float ShapeTable::distanceEnd(BlockType type, float angle)
{
    // The lowest tile edge of the rotated shape, measured from the centre.
    float lowest = 0.0f;
    for (const Vec2& centre : rotatedCentres(type, angle)) {
        lowest = std::fmin(lowest, centre.y - BoardGrid::kCellSize / 2);
    }
    return -lowest;
}

int ShapeTable::quarterTurns(float angle)
{
    const double withinTurn = std::fmod(static_cast<double>(angle), 360.0);
    // The remainder of an infinite or NaN angle is NaN, which lround could not turn into a usable
    // number.
    if (!std::isfinite(withinTurn)) {
        return 0;
    }
    const long turns = std::lround(withinTurn / 90.0);
    // In C++ -1 % 4 is -1, so -90 degrees needs the added 4 to become 3 turns; 350 degrees rounds
    // to 4 turns and wraps to 0.
    return static_cast<int>(((turns % 4) + 4) % 4);
}

Vec2 ShapeTable::rotateClockwise(const Vec2& point, float angle)
{
    Vec2 p = point;
    for (int i = quarterTurns(angle); i > 0; --i) {
        p = Vec2(p.y, -p.x);
    }
    return p;
}

std::vector<Vec2> ShapeTable::rotatedCentres(BlockType type, float angle)
{
    std::vector<Vec2> rotated;
    for (const Vec2& centre : tileCentres(type)) {
        rotated.push_back(rotateClockwise(centre, angle));
    }
    return rotated;
}

std::vector<BoardCell> ShapeTable::cellsCovered(BlockType type, float angle, const BoardCell& anchor)
{
    const std::vector<Vec2> rotated = rotatedCentres(type, angle);
    std::vector<BoardCell> cells;
    if (rotated.empty()) {
        return cells;
    }
    const Vec2 first = rotated.front();
    // Corner3 turned by 90 degrees has the centres (-65, 65), (-65, -65) and (65, 65), so anchor
    // (3, 4) gives the cells (3, 4), (3, 3) and (4, 4). The board's edges are not checked here.
    for (const Vec2& centre : rotated) {
        const Vec2 offset = (centre - first) / BoardGrid::kCellSize;
        cells.push_back({anchor.x + static_cast<int>(std::lround(offset.x)),
                         anchor.y + static_cast<int>(std::lround(offset.y))});
    }
    return cells;
}
