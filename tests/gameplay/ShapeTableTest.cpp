// The nine shapes: what their tiles make up, DistanceEnd at every angle, rotation and the cells
// they cover.
#include "gameplay/ShapeTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

using engine::Vec2;

constexpr float kTile = 130.0f;

// What each shape is, in tiles; the centres themselves come from the table under test.
struct ShapeCase
{
    BlockType type;
    size_t tiles;
    int width; // at rotation 0
    int height;
    bool corner; // an L along the bottom row and the left column
};

const std::vector<ShapeCase>& shapeCases()
{
    static const std::vector<ShapeCase> cases = {
        {BlockType::Square2, 4, 2, 2, false}, {BlockType::Square3, 9, 3, 3, false},
        {BlockType::Corner3, 3, 2, 2, true},  {BlockType::Corner5, 5, 3, 3, true},
        {BlockType::Line2, 2, 2, 1, false},   {BlockType::Line3, 3, 3, 1, false},
        {BlockType::Line4, 4, 4, 1, false},   {BlockType::Line5, 5, 5, 1, false},
        {BlockType::Single, 1, 1, 1, false},
    };
    return cases;
}

struct Bounds
{
    float minX, maxX, minY, maxY;
};

Bounds boundsOf(const std::vector<Vec2>& centres)
{
    Bounds b{centres[0].x, centres[0].x, centres[0].y, centres[0].y};
    for (const Vec2& c : centres) {
        b.minX = std::min(b.minX, c.x);
        b.maxX = std::max(b.maxX, c.x);
        b.minY = std::min(b.minY, c.y);
        b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

// The centres as whole cells from the bottom-left of their bounding box; false when a centre is
// off the tile grid.
bool toCells(const std::vector<Vec2>& centres, std::set<std::pair<int, int>>& cells)
{
    const Bounds b = boundsOf(centres);
    for (const Vec2& c : centres) {
        const float column = (c.x - b.minX) / kTile;
        const float row = (c.y - b.minY) / kTile;
        if (column != std::floor(column) || row != std::floor(row)) {
            return false;
        }
        cells.insert({static_cast<int>(column), static_cast<int>(row)});
    }
    return true;
}

// True when every cell can be reached from the first through edge neighbours.
bool edgeConnected(const std::set<std::pair<int, int>>& cells)
{
    std::set<std::pair<int, int>> reached{*cells.begin()};
    std::vector<std::pair<int, int>> open{*cells.begin()};
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        for (const auto& next :
             {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}}) {
            if (cells.count(next) != 0 && reached.insert(next).second) {
                open.push_back(next);
            }
        }
    }
    return reached.size() == cells.size();
}

TEST(ShapeTable, EveryShapeIsItsTilesConnectedOnTheGridAroundItsCentre)
{
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.type));
        const std::vector<Vec2>& centres = ShapeTable::tileCentres(c.type);
        ASSERT_EQ(centres.size(), c.tiles);
        std::set<std::pair<int, int>> cells;
        ASSERT_TRUE(toCells(centres, cells)) << "every centre on the 130-point grid";
        EXPECT_EQ(cells.size(), c.tiles) << "one tile a cell";
        EXPECT_TRUE(edgeConnected(cells));

        const Bounds b = boundsOf(centres);
        EXPECT_EQ(b.minX + b.maxX, 0.0f) << "centred across";
        EXPECT_EQ(b.minY + b.maxY, 0.0f) << "centred up and down";
        EXPECT_EQ((b.maxX - b.minX) / kTile + 1, static_cast<float>(c.width));
        EXPECT_EQ((b.maxY - b.minY) / kTile + 1, static_cast<float>(c.height));
        if (c.corner) {
            for (const auto& [x, y] : cells) {
                EXPECT_TRUE(x == 0 || y == 0) << "tile (" << x << ", " << y << ") off the L";
            }
        }
    }
}

TEST(ShapeTable, TurnedShapesAreTheQuarterTurnsOfTheTableAndReachHalfTheirHeightDown)
{
    for (const ShapeCase& c : shapeCases()) {
        std::vector<Vec2> turned = ShapeTable::tileCentres(c.type);
        for (const float angle : ShapeTable::kAngles) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.type) << " angle " << angle);
            EXPECT_EQ(ShapeTable::rotatedCentres(c.type, angle), turned) << "list order kept";
            const Bounds b = boundsOf(turned);
            // From the centre down to the bottom edge of the lowest tile.
            EXPECT_EQ(ShapeTable::distanceEnd(c.type, angle), (b.maxY - b.minY) / 2 + kTile / 2);
            for (Vec2& centre : turned) {
                centre = Vec2(centre.y, -centre.x); // a quarter turn clockwise on screen
            }
        }
    }
}

TEST(ShapeTable, ValuesOutsideTheShapesHaveNoTiles)
{
    for (const int value : {-1, 9, 1000}) {
        const auto type = static_cast<BlockType>(value);
        EXPECT_FALSE(ShapeTable::isValid(type));
        EXPECT_TRUE(ShapeTable::tileCentres(type).empty());
        EXPECT_EQ(ShapeTable::distanceEnd(type, 90), 0.0f);
        EXPECT_TRUE(ShapeTable::cellsCovered(type, 0, {4, 4}).empty());
    }
}

TEST(ShapeTable, RotationIsClockwiseOnScreen)
{
    struct Case
    {
        float angle;
        Vec2 in;
        Vec2 out;
    };
    const Case cases[] = {
        {0, {-130, 0}, {-130, 0}},   {90, {-130, 0}, {0, 130}}, // the left end of a line goes up
        {90, {65, -65}, {-65, -65}}, {180, {65, -65}, {-65, 65}}, {270, {65, -65}, {65, 65}},
        {-90, {65, -65}, {65, 65}},  {450, {-130, 0}, {0, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        EXPECT_EQ(ShapeTable::rotateClockwise(c.in, c.angle), c.out);
    }
}

TEST(ShapeTable, CoveredCellsAreWholeCellsKeepingTheShapeAtEveryAngle)
{
    for (const ShapeCase& c : shapeCases()) {
        for (const float angle : ShapeTable::kAngles) {
            SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.type) << " angle " << angle);
            const std::vector<BoardCell> cells = ShapeTable::cellsCovered(c.type, angle, {5, 5});
            ASSERT_EQ(cells.size(), c.tiles);
            EXPECT_EQ(cells.front(), (BoardCell{5, 5}));
            // The covered cells are the rotated centres shifted to whole cells: same shape.
            const std::vector<Vec2> rotated = ShapeTable::rotatedCentres(c.type, angle);
            std::set<std::pair<int, int>> distinct;
            for (size_t k = 0; k < cells.size(); ++k) {
                const Vec2 offset = rotated[k] - rotated[0];
                EXPECT_EQ(static_cast<float>(cells[k].x - 5) * 130.0f, offset.x);
                EXPECT_EQ(static_cast<float>(cells[k].y - 5) * 130.0f, offset.y);
                distinct.insert({cells[k].x, cells[k].y});
            }
            EXPECT_EQ(distinct.size(), cells.size());
        }
    }
    // A Line3 turned by 90 degrees stands upright, its first tile on top.
    EXPECT_EQ(ShapeTable::cellsCovered(BlockType::Line3, 90, {2, 6}),
              (std::vector<BoardCell>{{2, 6}, {2, 5}, {2, 4}}));
}

} // namespace
