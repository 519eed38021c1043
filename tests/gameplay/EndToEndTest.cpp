// A game played through real touches on a headless director, saved as the host would ask, and
// found again by a fresh process.
#include "GameSceneFixture.h"

#include "app/CallCPlus.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h> // Required for: WEXITSTATUS of the second process

namespace {

using engine::Vec2;
using namespace engine::test;

// The first placement, scanning from the top row down, where the block fits away from row 0.
BoardCell placementAbove(const BlockUI* block, const BoardUI* board)
{
    for (int y = BoardGrid::kSide - 1; y >= 0; --y) {
        for (int x = 0; x < BoardGrid::kSide; ++x) {
            const auto cells = ShapeTable::cellsCovered(block->getBlockType(), block->getRotation(), {x, y});
            const bool fits = std::all_of(cells.begin(), cells.end(), [&](const BoardCell& cell) {
                return board->getGrid().isFree(cell) && cell.y >= 4;
            });
            if (fits) {
                return {x, y};
            }
        }
    }
    ADD_FAILURE() << "no room for block " << static_cast<int>(block->getBlockType());
    return {0, 9};
}

class EndToEnd : public gameplay_test::GameSceneTest
{
};

TEST_F(EndToEnd, ThreeDragsCompleteARowAndAFreshProcessFindsTheSameGame)
{
    // The second process reads this test's folder; the settings store binds itself to the folder
    // of the first test that used it, which is this one only in a process of its own.
    engine::UserDefault::getInstance()->setBoolForKey("endToEndProbe", true);
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    if (!std::filesystem::exists(_data.file(engine::UserDefault::kFileName))) {
        GTEST_SKIP() << "the settings store belongs to an earlier test of this process; run this case alone";
    }
    engine::random::seedC(20240611u);
    ASSERT_NE(makeScene(), nullptr);
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    const std::vector<BlockUI*> dealt = tray()->getBlockList();

    // Row 0 is full but for the cells where the third block's bottom row will land.
    BlockUI* last = dealt[2];
    std::vector<BoardCell> lastCells =
        ShapeTable::cellsCovered(last->getBlockType(), last->getRotation(), {0, 0});
    int minX = 0;
    int minY = 0;
    for (const BoardCell& cell : lastCells) {
        minX = std::min(minX, cell.x);
        minY = std::min(minY, cell.y);
    }
    const BoardCell lastAnchor{3 - minX, -minY};
    lastCells = ShapeTable::cellsCovered(last->getBlockType(), last->getRotation(), lastAnchor);
    std::vector<int> lastColumnsInRow0;
    for (const BoardCell& cell : lastCells) {
        if (cell.y == 0) {
            lastColumnsInRow0.push_back(cell.x);
        }
    }
    occupyRowExcept(0, lastColumnsInRow0);
    audio()->clear();

    int tiles = 0;
    for (BlockUI* block : {dealt[0], dealt[1]}) {
        const BoardCell at = placementAbove(block, board());
        drag(block, at);
        tiles += block->getCountTileList();
        ASSERT_FALSE(block->isVisible())
            << "block " << static_cast<int>(block->getBlockType()) << " was not dropped";
        stepSeconds(0.2f);
    }
    drag(last, lastAnchor);
    tiles += last->getCountTileList();
    ASSERT_TRUE(scene()->isClearing());
    EXPECT_EQ(scene()->getScoreUI()->getScore(), tiles + 10);

    const std::vector<std::string> expectedSounds = {
        "Sounds/select_block.mp3", "Sounds/add_block.wav",       "Sounds/select_block.mp3",
        "Sounds/add_block.wav",    "Sounds/select_block.mp3",    "Sounds/add_block.wav",
        "Sounds/get_score.mp3",    "Sounds/new_three_block.mp3",
    };
    EXPECT_EQ(effects(), expectedSounds);
    // The wave runs, then row 0 is free and only the dropped tiles above it are left.
    while (scene()->isClearing()) {
        stepFrames(1);
    }
    for (int x = 0; x < BoardGrid::kSide; ++x) {
        EXPECT_TRUE(board()->isAvailableAtIndex(x)) << "column " << x;
    }
    const int above = static_cast<int>(
        std::count_if(lastCells.begin(), lastCells.end(), [](const BoardCell& cell) { return cell.y > 0; }));
    EXPECT_EQ(static_cast<int>(occupiedCells().size()),
              dealt[0]->getCountTileList() + dealt[1]->getCountTileList() + above);
    EXPECT_EQ(board()->getCountTileListInBoard(), static_cast<int>(occupiedCells().size()));
    // A new set was dealt, and flies in.
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    stepSeconds(1.0f);
    EXPECT_TRUE(tray()->canDetectBlock());
    EXPECT_FALSE(SceneVexel::isGameOver);

    // Saved as the host asks when the application leaves the screen, then found again.
    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    const std::string expected = gameplay_test::describeGame(scene());
    const std::string restoredFile = _data.file("restored.txt");
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "VEXEL_E2E_DIR='" + _data.path() + "' '" + self +
                                "' --gtest_filter=EndToEndChildProcess.*"
                                " > '" +
                                _data.file("child.log") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << engine::FileUtils::getInstance()->getStringFromFile(_data.file("child.log"));
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(restoredFile), expected);
}

// The second process of the test above: plays nothing, only builds the game scene in the data
// directory that the first one left and describes what it finds.
TEST(EndToEndChildProcess, DescribeTheRestoredGame)
{
    const char* dir = std::getenv("VEXEL_E2E_DIR");
    ASSERT_NE(dir, nullptr);
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::random::seedC(99u); // a later launch draws other rotations for the pool
    setUpHeadlessDirector();
    runEmptyScene();
    stepFrames(1);
    gameplay_test::registerStandInFrames();
    SceneVexel* scene = SceneVexel::create();
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(scene);
    stepFrames(2);
    std::ofstream(std::string(dir) + "restored.txt") << gameplay_test::describeGame(scene);
}

} // namespace
