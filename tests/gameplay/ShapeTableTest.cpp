// The nine shapes: tile lists, DistanceEnd at every angle, rotation and the cells they cover.
#include "gameplay/ShapeTable.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using engine::Vec2;

struct ShapeCase
{
    BlockType type;
    std::vector<Vec2> centres;
    float distanceEndLevel; // at 0 and 180 degrees
    float distanceEndTurned; // at 90 and 270 degrees
};

const std::vector<ShapeCase>& shapeCases()
{
    static const std::vector<ShapeCase> cases = {
        {BlockType::Square2, {{-65, -65}, {65, -65}, {-65, 65}, {65, 65}}, 130, 130},
        {BlockType::Square3,
         {{-130, -130},
          {0, -130},
          {130, -130},
          {-130, 0},
          {0, 0},
          {130, 0},
          {-130, 130},
          {0, 130},
          {130, 130}},
         195,
         195},
        {BlockType::Corner3, {{-65, -65}, {65, -65}, {-65, 65}}, 130, 130},
        {BlockType::Corner5, {{-130, -130}, {0, -130}, {130, -130}, {-130, 0}, {-130, 130}}, 195, 195},
        {BlockType::Line2, {{-65, 0}, {65, 0}}, 65, 130},
        {BlockType::Line3, {{-130, 0}, {0, 0}, {130, 0}}, 65, 195},
        {BlockType::Line4, {{-195, 0}, {-65, 0}, {65, 0}, {195, 0}}, 65, 260},
        {BlockType::Line5, {{-260, 0}, {-130, 0}, {0, 0}, {130, 0}, {260, 0}}, 65, 325},
        {BlockType::Single, {{0, 0}}, 65, 65},
    };
    return cases;
}

TEST(ShapeTable, EveryShapeHasItsTilesInListOrderAndItsDistanceEnd)
{
    for (const ShapeCase& c : shapeCases()) {
        SCOPED_TRACE(testing::Message() << "shape " << static_cast<int>(c.type));
        EXPECT_EQ(ShapeTable::tileCentres(c.type), c.centres);
        EXPECT_EQ(ShapeTable::distanceEnd(c.type, 0), c.distanceEndLevel);
        EXPECT_EQ(ShapeTable::distanceEnd(c.type, 180), c.distanceEndLevel);
        EXPECT_EQ(ShapeTable::distanceEnd(c.type, 90), c.distanceEndTurned);
        EXPECT_EQ(ShapeTable::distanceEnd(c.type, 270), c.distanceEndTurned);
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
            ASSERT_EQ(cells.size(), c.centres.size());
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
