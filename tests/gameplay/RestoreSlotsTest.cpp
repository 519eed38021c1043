// Which slot each saved block of a restore comes back to, without a tray.
#include "gameplay/RestoreSlots.h"

#include "gameplay/BlockType.h"
#include "storage/DataBlockUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Vec2;
using Skip = RestoreSlots::Skip;

// Neighbouring slots are 455 apart, so x = 227.5 lies exactly between the middle and right ones.
const std::array<Vec2, RestoreSlots::kSlots> kSlots = {Vec2(-455, 0), Vec2(0, 0), Vec2(455, 0)};
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

DataBlockUI at(BlockType type, float x, float y = 0.0f)
{
    return DataBlockUI(static_cast<int32_t>(type), 1, 0, x, y, 0.0f);
}

// The view points into records, so the caller's vector must stay alive and unresized during the
// call. Extra pointers go last, which keeps each record's index in the result equal to its index
// in records.
RestoreSlots::Result assign(std::vector<DataBlockUI>& records, std::vector<DataBlockUI*> extra = {})
{
    std::vector<DataBlockUI*> view;
    for (DataBlockUI& record : records) {
        view.push_back(&record);
    }
    view.insert(view.end(), extra.begin(), extra.end());
    return RestoreSlots::assign(view, kSlots);
}

TEST(RestoreSlots, EachBlockTakesTheFreeSlotNearestWhereItWasSaved)
{
    struct Case
    {
        const char* name;
        std::vector<DataBlockUI> records;
        // Indexed by slot from left to right; each value is an index into records, or -1 for a
        // slot left empty.
        std::array<int, 3> recordInSlot;
    };
    // Record order beats closeness: -400 is 55 from the left slot and -500 only 45, yet the first
    // record gets it and the second moves to the middle. In the last case records 0 and 2 both
    // wait, since an infinite y counts as no number too; record 1 takes the left slot, then they
    // fill the middle and right in order.
    const Case cases[] = {
        {"saved at their slots, in any order",
         {at(BlockType::Line3, 455), at(BlockType::Single, -455), at(BlockType::Square2, 0)},
         {1, 2, 0}},
        {"off their slots (saved mid-flight): the nearest one",
         {at(BlockType::Line3, 300, 900)},
         {-1, -1, 0}},
        {"two near one slot: the second takes the next nearest",
         {at(BlockType::Line3, -400), at(BlockType::Single, -500)},
         {0, 1, -1}},
        {"a tie between two slots goes to the first", {at(BlockType::Line3, 227.5f)}, {-1, 0, -1}},
        {"a position that is no number waits for the others, then takes the first free slot",
         {at(BlockType::Line3, kNaN), at(BlockType::Single, -455), at(BlockType::Square2, 0, INFINITY)},
         {1, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, while assign needs records it can point to as non-const.
        std::vector<DataBlockUI> records = c.records;
        const RestoreSlots::Result result = assign(records);
        EXPECT_EQ(result.recordInSlot, c.recordInSlot);
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(result.noSlotLeft, 0);
    }
}

TEST(RestoreSlots, UnknownShapesSecondsOfAShapeAndAFourthBlockAreLeftOut)
{
    std::vector<DataBlockUI> records = {
        at(BlockType::Line3, -455),  at(static_cast<BlockType>(9), 0),    at(BlockType::Line3, 0),
        at(BlockType::Single, 0),    at(static_cast<BlockType>(-1), 455), at(BlockType::Square2, 455),
        at(BlockType::Corner5, 455),
    };
    // The null entry gets index 7 and appears neither among the skipped nor in noSlotLeft.
    const RestoreSlots::Result result = assign(records, {nullptr});

    // Left-out records use up no slot: record 3 still gets the middle, where records 1 and 2 were
    // saved.
    EXPECT_EQ(result.recordInSlot, (std::array<int, 3>{0, 3, 5}));
    ASSERT_EQ(result.skipped.size(), 3u);
    EXPECT_EQ(result.skipped[0].record, 1);
    EXPECT_EQ(result.skipped[0].why, Skip::UnknownShape);
    EXPECT_EQ(result.skipped[1].record, 2);
    EXPECT_EQ(result.skipped[1].why, Skip::SecondOfShape);
    EXPECT_EQ(result.skipped[2].record, 4);
    EXPECT_EQ(result.skipped[2].why, Skip::UnknownShape);
    EXPECT_EQ(result.noSlotLeft, 1); // the Corner5: every slot was taken
}

} // namespace
