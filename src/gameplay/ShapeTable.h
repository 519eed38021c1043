// The nine block shapes as plain data: each shape's tile centres at rotation 0 (in list order,
// origin at the shape's centre, y up), how far the rotated shape reaches below its centre
// (DistanceEnd), and the board cells a shape covers. BlockUI builds its tiles from this table;
// the fit search, the built-in player and the tests reason about placements with it without a
// scene graph.
//
// Rotations are quarter turns clockwise on screen: a centre (x, y) turned by 90 degrees becomes
// (y, -x).
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"

#include <vector>

class ShapeTable
{
public:
    // The four rotations a block is drawn with, in the order of the draw.
    static constexpr float kAngles[4] = {0.0f, 90.0f, 180.0f, 270.0f};

    static bool isValid(BlockType type);
    // Tile centres at rotation 0, in list order; empty for a value outside 0 to 8.
    static const std::vector<engine::Vec2>& tileCentres(BlockType type);
    // Half the rotated shape's height at full size; 0 for an unknown shape.
    static float distanceEnd(BlockType type, float angle);

    // The angle as a whole number of quarter turns, 0 to 3 (rounded to the nearest turn).
    static int quarterTurns(float angle);
    static engine::Vec2 rotateClockwise(const engine::Vec2& point, float angle);
    static std::vector<engine::Vec2> rotatedCentres(BlockType type, float angle);

    // The cells covered when tile 0 lies on `anchor`, in list order: anchor + (x'k - x'0,
    // y'k - y'0) / 130, which are whole cells for every shape.
    static std::vector<BoardCell> cellsCovered(BlockType type, float angle, const BoardCell& anchor);
};
