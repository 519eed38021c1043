// The board: its cells, ready tiles, background frames and snapshot.
#include "GameSceneFixture.h"

#include "gameplay/BoardUI.h"
#include "gameplay/TileUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"
#include "storage/Setting.h"

#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Gives each test a fresh 1300 x 1300 board, which is 10 x 10 cells of 130. The tests follow its
// two ways of showing a tile: placing one by index reuses a hidden ready tile that belongs to that
// cell, while a restore adds new tiles as children. Both kinds end up in the same list of tiles in
// the board.
class Board : public gameplay_test::GameSceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, so the board and its tiles are created inside a prepared
        // scene environment.
        GameSceneTest::SetUp();
        _board = BoardUI::create(engine::Size(1300, 1300));
        ASSERT_NE(_board.get(), nullptr);
    }
    // Counts the ready tiles in use. They stay on the board all the time and are shown or hidden,
    // so visibility is what tells a used one from a spare one.
    int visibleReadyTiles() const
    {
        int count = 0;
        for (int i = 0; i < 100; ++i) {
            count += _board->getReadyTileAtIndex(i)->isVisible() ? 1 : 0;
        }
        return count;
    }
    engine::RefPtr<BoardUI> _board;
};

TEST_F(Board, ANewBoardHasOnlyFreeCellsAndItsBackgroundTiles)
{
    EXPECT_EQ(_board->getContentSize(), engine::Size(1300, 1300));
    // One flag per cell, true while the cell is free.
    const std::vector<bool> free = _board->getAvailableList();
    EXPECT_EQ(std::count(free.begin(), free.end(), true), 100);
    ASSERT_EQ(_board->getTileBackgroundList().size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const TileUI* background = _board->getTileBackgroundList()[static_cast<size_t>(i)];
        EXPECT_TRUE(background->isVisible());
        EXPECT_EQ(background->getState(), TileState::Background);
        EXPECT_EQ(background->getType(), TileType::Empty);
        // Background tile i belongs to cell i, counted along each row from the lower left, so
        // index 0 lies at (-585, -585).
        EXPECT_EQ(background->getPosition(), BoardGrid::cellCentre(BoardGrid::cellOf(i)));
    }
    EXPECT_EQ(visibleReadyTiles(), 0);
    EXPECT_EQ(_board->getCountTileListInBoard(), 0);
    EXPECT_EQ(_board->getTileAtIndexInBoard(0), nullptr);
    // The 200 tiles and the landing preview over them.
    EXPECT_EQ(_board->getChildrenCount(), 201u);
}

TEST_F(Board, AReusedReadyTileComesBackAtFullSizeAndOpacity)
{
    // Row 7, column 3 gives index 7 * 10 + 3 = 73. Its centre is -585 + 3 * 130 = -195 across and
    // -585 + 7 * 130 = 325 up, the position checked below.
    const int index = BoardGrid::indexOf({3, 7});
    _board->ve1TileTaiViTri(index, Vec2(3, 7), TileType::Yellow);
    TileUI* tile = _board->getTileAtIndexInBoard(0);
    ASSERT_NE(tile, nullptr);
    // What the clearing wave leaves behind.
    tile->setOpacity(0);
    tile->setScale(0.0f);
    // Removal hides the tile and takes it off the list but does not destroy it, which is why the
    // same pointer can be used and compared afterwards.
    _board->removeTileFormBoard(tile);
    EXPECT_FALSE(tile->isVisible());
    EXPECT_EQ(_board->getCountTileListInBoard(), 0);

    _board->ve1TileTaiViTri(index, Vec2(3, 7), TileType::Blue2);
    // The very same object comes back. Its scale and opacity were left at 0, so placing it has to
    // restore both, or the cell would be taken by a tile nobody can see.
    ASSERT_EQ(_board->getTileAtIndexInBoard(0), tile);
    EXPECT_TRUE(tile->isVisible());
    EXPECT_EQ(tile->getScale(), 1.0f);
    EXPECT_EQ(tile->getOpacity(), 255);
    EXPECT_EQ(tile->getType(), TileType::Blue2);
    EXPECT_EQ(tile->getSpriteFrameName(), "tile_blue2.png");
    EXPECT_EQ(tile->getPosition(), Vec2(-195, 325));
    EXPECT_EQ(tile->getPosInBoard(), Vec2(3, 7));

    _board->ve1TileTaiViTri(100, Vec2(0, 10), TileType::Red); // no such cell: nothing happens
    EXPECT_EQ(_board->getCountTileListInBoard(), 1);
}

TEST_F(Board, BackgroundTilesFollowNightAndDayMode)
{
    struct Case
    {
        bool night;
        int dayMode;
        const char* frame;
    };
    // Night mode wins over the day mode. By day, 2 selects the second frame, while 0 and the
    // unknown value 5 fall back to the plain one.
    const Case cases[] = {
        {true, 2, "tile_background3.png"}, {false, 2, "tile_background2.png"},
        {false, 0, "tile_background.png"}, {false, 5, "tile_background.png"},
        {true, 0, "tile_background3.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Setting::getInstance()->setEnableNightMode(c.night);
        Setting::getInstance()->setBackgroundDayMode(c.dayMode);
        // The settings are changed first and the board is then told to update, since this call is
        // what brings the existing background tiles into line with them.
        _board->updateBackgroundWithNight();
        for (const TileUI* background : _board->getTileBackgroundList()) {
            EXPECT_EQ(background->getSpriteFrameName(), c.frame);
            EXPECT_EQ(background->getType(), TileType::Empty);
        }
        // Colours outside 1 to 8 show the background frame as well.
        EXPECT_EQ(TileUI::getFileName(static_cast<TileType>(12)), c.frame);
    }
}

TEST_F(Board, ARestoreMakesNewTilesOnTheSavedCells)
{
    // Fields in order: colour, column-clear flag, row-clear flag, stage, then x and y in cells.
    // The last record shows why x needs its own check: 4 * 10 + 10 is 50, a valid index that
    // belongs to cell (0, 5).
    std::vector<DataTitleUp> records = {
        {3, false, true, 0, 0.0f, 0.0f},
        {5, true, false, 0, 9.0f, 0.0f},
        {7, false, false, 3, 0.0f, 9.0f},
        {2, false, false, 0, 10.0f, 4.0f}, // outside the board: left out
    };
    // These pointers refer to elements of records, so that vector must not grow or go away while
    // the view is in use.
    std::vector<DataTitleUp*> view;
    for (DataTitleUp& record : records) {
        view.push_back(&record);
    }
    _board->loadStateAllTiles(view);

    std::vector<int> occupied;
    for (int i = 0; i < 100; ++i) {
        if (!_board->isAvailableAtIndex(i)) {
            occupied.push_back(i);
        }
    }
    // Cells (0, 0), (9, 0) and (0, 9) have the indices 0, 9 and 90. Index 50 must be absent.
    EXPECT_EQ(occupied, (std::vector<int>{0, 9, 90}));
    ASSERT_EQ(_board->getCountTileListInBoard(), 3);
    // The list keeps the order of the records, so entries 0, 1 and 2 are the three records that
    // lie on the board.
    const TileUI* first = _board->getTileAtIndexInBoard(0);
    EXPECT_EQ(first->getType(), TileType::Red);
    EXPECT_TRUE(first->getHasRowClear());
    EXPECT_EQ(first->getPosition(), Vec2(-585, -585));
    EXPECT_EQ(_board->getTileAtIndexInBoard(1)->getPosition(), Vec2(585, -585));
    EXPECT_EQ(_board->getTileAtIndexInBoard(2)->getState(), TileState::ShareCard);
    EXPECT_EQ(_board->getTileAtIndexInBoard(2)->getScale(), 1.0f);
    EXPECT_EQ(visibleReadyTiles(), 0); // restored tiles are new ones
    // The 201 children of a new board plus one new tile for each of the three records kept.
    EXPECT_EQ(_board->getChildrenCount(), 204u);

    // And what the board saves comes back the same.
    _board->saveStateAllTiles();
    // Reading the file back replaces any reliance on the records above: what is checked next has
    // passed through the save and the load.
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    const auto saved = DataGameStorage::getInstance()->getTiles();
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[1]->colorType, 5);
    EXPECT_TRUE(saved[1]->hasColClear);
    EXPECT_EQ(saved[1]->posInBoardX, 9.0f);
    EXPECT_EQ(saved[2]->stage, 3);
}

} // namespace
