// One block: its tiles, colour and rotation, touch square, zoom states and record.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/TileUI.h"
#include "storage/DataBlockUI.h"

#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using engine::Vec2;

// Fixture that makes BlockUI::create predictable when a test asks for it. A test that calls
// scriptDraws fixes the colour and rotation; the others leave them to chance, so their checks
// compare against the block's own getColor and getRotation or hold for whatever was drawn.
class Block : public gameplay_test::GameSceneTest
{
protected:
    // The C generator answers with these draws, in order.
    void scriptDraws(std::deque<int> draws)
    {
        // The source reads this member on each call, so scripting again replaces whatever draws
        // were left over. Once the list runs out, the source keeps answering 0.
        _draws = std::move(draws);
        engine::random::setCSource([this] {
            const int next = _draws.empty() ? 0 : _draws.front();
            if (!_draws.empty()) {
                _draws.pop_front();
            }
            return next;
        });
    }
    // The installed source captures this fixture, so it has to go before the fixture does;
    // otherwise a later draw would call into a destroyed object.
    void TearDown() override { engine::random::setCSource(nullptr); }
    std::deque<int> _draws;
};

TEST_F(Block, ColourAndRotationComeFromTheCGenerator)
{
    struct Case
    {
        // Raw generator answers, not ready-made colours or angles. The expected colours fit a
        // remainder by 8 (7 and 2147483647 both leave 7, hence Blue2 twice), and the angles a
        // remainder by 4 times 90: a draw of 6 leaves 2, which is 180 degrees.
        int colourDraw;
        int angleDraw;
        TileType colour;
        float angle;
    };
    const Case cases[] = {
        {0, 0, TileType::Blue, 0},
        {13, 6, TileType::Yellow, 180},
        {7, 1, TileType::Blue2, 90},
        {2147483647, 3, TileType::Blue2, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colourDraw << "," << c.angleDraw);
        // The order matters: create takes the colour from the first draw and the angle from the
        // second.
        scriptDraws({c.colourDraw, c.angleDraw});
        engine::RefPtr<BlockUI> block = BlockUI::create(BlockType::Line4);
        ASSERT_NE(block.get(), nullptr);
        EXPECT_EQ(block->getColor(), c.colour);
        EXPECT_EQ(block->getAngleUI(), c.angle);
        EXPECT_EQ(block->getRotation(), c.angle);
        // The end distance depends on the rotation as well as the shape, so it is looked up with
        // the angle this case expects.
        EXPECT_EQ(block->getDistanceEnd(), ShapeTable::distanceEnd(BlockType::Line4, c.angle));
        EXPECT_EQ(block->getScale(), 0.6f);
        EXPECT_EQ(block->getContentSize(), engine::Size(390, 390));
    }
}

TEST_F(Block, TilesFollowTheShapeTableInListOrder)
{
    for (int value = 0; value < kBlockTypeCount; ++value) {
        const auto type = static_cast<BlockType>(value);
        engine::RefPtr<BlockUI> block = BlockUI::create(type);
        const auto& centres = ShapeTable::tileCentres(type);
        ASSERT_EQ(block->getCountTileList(), static_cast<int>(centres.size()));
        for (int i = 0; i < block->getCountTileList(); ++i) {
            // Tile i must sit on centre i of the table, because callers address tiles by index.
            EXPECT_EQ(block->getTileAtIndex(i)->getPosition(), centres[static_cast<size_t>(i)]);
            EXPECT_EQ(block->getTileAtIndex(i)->getType(), block->getColor());
        }
        // One past the last index and a negative index both give null instead of reading outside
        // the list.
        EXPECT_EQ(block->getTileAtIndex(block->getCountTileList()), nullptr);
        EXPECT_EQ(block->getTileAtIndex(-1), nullptr);
    }
    // A value that has no shape still yields a block, only with an empty tile list, so callers
    // can't take a null result as the sign of an unknown type.
    engine::RefPtr<BlockUI> none = BlockUI::create(static_cast<BlockType>(9));
    ASSERT_NE(none.get(), nullptr);
    EXPECT_EQ(none->getCountTileList(), 0);
}

TEST_F(Block, TheTouchSquareIs390AroundThePositionWhateverTheShapeScaleAndRotation)
{
    for (const BlockType type : {BlockType::Single, BlockType::Line5, BlockType::Corner3}) {
        engine::RefPtr<BlockUI> block = BlockUI::create(type);
        block->setPosition(455, -20);
        for (const float scale : {0.6f, 1.0f}) {
            block->setScale(scale);
            // The square is centred on the position: half of 390 is 195, so 455 - 195 = 260 and
            // -20 - 195 = -215. The scale has no part in it, which keeps a small tray block as
            // easy to touch as a full-size one.
            EXPECT_EQ(block->getRectUI(), engine::Rect(260, -215, 390, 390));
        }
    }
    // A Single's one tile covers 78 x 78 in the tray and 130 x 130 at full size.
    engine::RefPtr<BlockUI> single = BlockUI::create(BlockType::Single);
    EXPECT_EQ(single->getTileAtIndex(0)->getWorldBoundingBox().size, engine::Size(78, 78));
    single->setScale(1.0f);
    EXPECT_EQ(single->getTileAtIndex(0)->getWorldBoundingBox().size, engine::Size(130, 130));
}

TEST_F(Block, ZoomingChangesTheTilesAtOnceAndTheBlockOverTime)
{
    engine::RefPtr<BlockUI> block = BlockUI::create(BlockType::Square2);
    // The block joins the running scene first, so that the frames stepped below can carry its zoom
    // forward.
    engine::Director::getInstance()->getRunningScene()->addChild(block.get());

    block->zoomOutAnimation();
    EXPECT_EQ(block->getTileAtIndex(3)->getScale(), 0.9f);
    EXPECT_EQ(block->getScale(), 0.6f);
    // Partway through the growth the scale must lie strictly between the two ends. The next step
    // brings the total to 0.175 s, by which time it must be exactly 1.
    stepSeconds(0.075f);
    EXPECT_GT(block->getScale(), 0.6f);
    EXPECT_LT(block->getScale(), 1.0f);
    stepSeconds(0.1f);
    EXPECT_EQ(block->getScale(), 1.0f);

    block->zoomInAnimation();
    EXPECT_EQ(block->getTileAtIndex(3)->getScale(), 1.0f);
    stepSeconds(0.175f);
    EXPECT_EQ(block->getScale(), 0.6f);

    // Block and tile are both put at the other state's scales, so the checks can tell that
    // changeStateToZoomIn resets the block at once, with no frames stepped, and does nothing to
    // the tile.
    block->setScale(1.0f);
    block->getTileAtIndex(0)->setScale(0.9f);
    block->changeStateToZoomIn();
    EXPECT_EQ(block->getScale(), 0.6f);
    EXPECT_EQ(block->getTileAtIndex(0)->getScale(), 0.9f); // the tiles are left alone
}

TEST_F(Block, RecolouringClearingMarksAndTheRecord)
{
    engine::RefPtr<BlockUI> block = BlockUI::create(BlockType::Corner5);
    block->setPosition(101.75f, -20.5f);
    block->changeColorBlock(TileType::Orange);
    for (const TileUI* tile : block->getTileList()) {
        EXPECT_EQ(tile->getType(), TileType::Orange);
        EXPECT_EQ(tile->getSpriteFrameName(), "tile_orange.png");
    }
    // The two flags are set on different tiles, so the reset has to clear both kinds and go beyond
    // the first tile.
    block->getTileAtIndex(1)->setHasColClear(true);
    block->getTileAtIndex(4)->setHasRowClear(true);
    block->resetBackToFirstState();
    for (const TileUI* tile : block->getTileList()) {
        EXPECT_FALSE(tile->getHasColClear());
        EXPECT_FALSE(tile->getHasRowClear());
    }
    const std::unique_ptr<DataBlockUI> record = block->getDataBlockUI();
    // The record stores the enums as plain numbers, 3 for Corner5 and 4 for Orange, so renumbering
    // either enum would change what a saved record means.
    EXPECT_EQ(record->blockType, 3);
    EXPECT_EQ(record->colorType, 4);
    EXPECT_EQ(record->posIndex, 0);
    EXPECT_EQ(record->x, 101.75f);
    EXPECT_EQ(record->y, -20.5f);
    EXPECT_EQ(record->rotation, block->getRotation());
}

} // namespace
