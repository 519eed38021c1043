/*
 * Gives gameplay tests a real game scene to drive without a window. Setup clears state that
 * outlives a test, starts a headless director with an empty running scene and registers plain
 * frames; only then may a scene be created and added to that running scene. From there a test
 * arranges the board and the offer directly through the board and tray, or sends touches at
 * computed world positions and steps frames so that the scene's own handlers react. The results
 * are read back as occupied cells, played effects or a text snapshot. The accessors work through
 * the one scene pointer, so they need a scene that was created successfully.
 */
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/PopupManager.h"
#include "services/AdmobUtility.h"
#include "shell/ManagerAll.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gameplay_test {

using engine::Vec2;

void registerStandInFrames()
{
    struct Frame
    {
        const char* name;
        int width;
        int height;
    };
    const Frame frames[] = {
        {"tile_blue.png", 130, 130},         {"tile_green.png", 130, 130},
        {"tile_red.png", 130, 130},          {"tile_orange.png", 130, 130},
        {"tile_green2.png", 130, 130},       {"tile_yellow.png", 130, 130},
        {"tile_green3.png", 130, 130},       {"tile_blue2.png", 130, 130},
        {"tile_background.png", 130, 130},   {"tile_background2.png", 130, 130},
        {"tile_background3.png", 130, 130},  {"white_trophy.png", 180, 200},
        {"pause_btn.png", 200, 200},         {"snowon.png", 200, 200},
        {"snowoff.png", 200, 200},           {"snowflakes.png", 48, 48},
        {"tile_outline.png", 130, 130},      {"tile_glow.png", 130, 130},
        {"tile_ring.png", 130, 130},         {"tile_blue_muted.png", 130, 130},
        {"tile_green_muted.png", 130, 130},  {"tile_red_muted.png", 130, 130},
        {"tile_orange_muted.png", 130, 130}, {"tile_green2_muted.png", 130, 130},
        {"tile_yellow_muted.png", 130, 130}, {"tile_green3_muted.png", 130, 130},
        {"tile_blue2_muted.png", 130, 130},  {"btn_layout.png", 165, 165},
    };
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const Frame& frame : frames) {
        engine::Texture2D* texture = engine::Texture2D::createWithImage(
            engine::Image(frame.width, frame.height, engine::Color4B::WHITE));
        // The same size serves as the texture rectangle and as the original size, with a zero
        // offset, so the frame counts as untrimmed: a sprite made from a tile frame measures the
        // full 130 x 130.
        const engine::Size size(static_cast<float>(frame.width), static_cast<float>(frame.height));
        cache->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(Vec2::ZERO, size), false, Vec2::ZERO, size),
            frame.name);
    }
}

// Two games are compared by comparing these strings. Tiles keep the order of the board's list
// instead of being sorted, so boards with the same cells filled in a different order give
// different texts. Occupancy is written separately from the tiles, as one character per cell in
// index order, which exposes a tile whose cell is still marked free, or the reverse.
std::string describeGame(const SceneVexel* scene)
{
    std::ostringstream text;
    text << "score " << scene->getScoreUI()->getScore() << "\n";
    for (const TileUI* tile : scene->getBoard()->getTileListInBoard()) {
        text << "tile " << tile->getPosInBoard().x << " " << tile->getPosInBoard().y << " "
             << static_cast<int>(tile->getType()) << (tile->isVisible() ? "" : " hidden") << "\n";
    }
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        text << (scene->getBoard()->isAvailableAtIndex(i) ? '.' : '#');
    }
    text << "\n";
    for (const BlockUI* block : scene->getTray()->getBlockList()) {
        text << "block " << static_cast<int>(block->getBlockType()) << " "
             << static_cast<int>(block->getColor()) << " " << block->getRotation() << " "
             << block->getMyInitDraggingPos().x << " " << block->getMyInitDraggingPos().y
             << (block->isVisible() ? "" : " hidden") << "\n";
    }
    return text.str();
}

void forgetStoredState()
{
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const char* key : {Setting::kKeySound,
                            Setting::kKeyMusic,
                            Setting::kKeyVibrate,
                            Setting::kKeyNightMode,
                            Setting::kKeySnow,
                            Setting::kKeyRemoteColorRed,
                            Setting::kKeyRemoteColorGreen,
                            Setting::kKeyRemoteColorBlue,
                            Setting::kKeyRemoteColorSetDone,
                            Setting::kKeyContinuePlayMusic,
                            Setting::kKeyPlaySoundSelectBlock,
                            Setting::kKeyRemoteSoundSetDone,
                            Setting::kKeyBackgroundDayMode,
                            Setting::kKeyAlreadySaveBackgroundDayMode,
                            Setting::kKeyKeepHideBanana,
                            Setting::kKeyShowSnowAfterContinue,
                            Setting::kKeyNumOfLimitClickToDay,
                            Setting::kKeySnowLieOnBanner,
                            UserData::kKeyCurrentScore,
                            UserData::kKeyCurrentScoreAddend,
                            UserData::kKeyCurrentScoreSum,
                            AdmobUtility::kKeyCountVideoRewarded}) {
        store->deleteValueForKey(key);
    }
    // The switches the settings keep in memory.
    Setting::getInstance()->setSoundEnable(true);
    Setting::getInstance()->setVibrateEnable(true);
    DataGameStorage::getInstance()->clearLocal();
    // These two are static members, so they outlive any scene; without the reset, a test that
    // ended in a game over would hand that state to the next one.
    SceneVexel::isGameOver = false;
    ManagerAll::firstLauchedColor = true;
}

void GameSceneTest::SetUp()
{
    // What an earlier test of the same process left behind (popups that would take this test's
    // touches, settings, scores and snapshots) is gone, as in a process of its own.
    PopupManager::getInstance()->cancelAll(false);
    forgetStoredState();
    engine::test::setUpHeadlessDirector();
    engine::test::runEmptyScene();
    engine::test::stepFrames(1);
    registerStandInFrames();
}

// A creation failure is recorded with ADD_FAILURE because the fatal ASSERT macros can't be used in
// a function that returns a value. The test therefore keeps running, and the caller has to check
// for null before using the accessors.
SceneVexel* GameSceneTest::makeSceneWithoutStepping()
{
    _scene = SceneVexel::create();
    if (_scene == nullptr) {
        ADD_FAILURE() << "the game scene could not be made";
        return nullptr;
    }
    engine::Director::getInstance()->getRunningScene()->addChild(_scene);
    return _scene;
}

SceneVexel* GameSceneTest::makeScene()
{
    if (makeSceneWithoutStepping() != nullptr) {
        stepSeconds(1.0f);
    }
    return _scene;
}

BoardUI* GameSceneTest::board() const
{
    return _scene->getBoard();
}

ThreeBlockUI* GameSceneTest::tray() const
{
    return _scene->getTray();
}

// The slot is an index into the tray's current list, so once a block has left the list, those
// after it answer to a lower number. An index outside the list throws std::out_of_range.
BlockUI* GameSceneTest::offered(int slot) const
{
    return tray()->getBlockList().at(static_cast<size_t>(slot));
}

void GameSceneTest::offer(const std::vector<Offered>& blocks)
{
    // The records own the data and the view only borrows it. Growing the vector moves the
    // unique_ptrs but not the objects they point to, so pointers already in the view stay valid.
    // All of them die when this function returns.
    std::vector<std::unique_ptr<DataBlockUI>> records;
    std::vector<DataBlockUI*> view;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Vec2 slot = ThreeBlockUI::slotPosition(static_cast<int>(i));
        records.push_back(std::make_unique<DataBlockUI>(static_cast<int32_t>(blocks[i].type),
                                                        static_cast<int32_t>(blocks[i].colour), 0, slot.x,
                                                        slot.y, blocks[i].angle));
        view.push_back(records.back().get());
    }
    tray()->loadkStateAllBlocks(view);
}

// The tile and the availability flag are set separately, and both are needed: occupiedCells()
// reads only the flags, while describeGame() also lists the tiles. Tiles arrive in the order of
// the given cells, which tests of the continue depend on.
void GameSceneTest::occupy(const std::vector<BoardCell>& cells, TileType colour)
{
    for (const BoardCell& cell : cells) {
        const int index = BoardGrid::indexOf(cell);
        board()->ve1TileTaiViTri(index, Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)), colour);
        board()->setAvailableAtIndex(index, false);
    }
}

void GameSceneTest::occupyLineExcept(int line, bool column, const std::vector<int>& freeCells)
{
    std::vector<BoardCell> cells;
    for (int k = 0; k < BoardGrid::kSide; ++k) {
        const BoardCell cell = column ? BoardCell{line, k} : BoardCell{k, line};
        if (std::find(freeCells.begin(), freeCells.end(), k) == freeCells.end() &&
            board()->isAvailableAtIndex(BoardGrid::indexOf(cell))) {
            cells.push_back(cell);
        }
    }
    occupy(cells);
}

// Cells come in ascending index order, x running fastest, whatever order they were filled in: a 2
// x 2 square at {2, 2} reads {2, 2}, {3, 2}, {2, 3}, {3, 3}. Expected lists must follow that
// order.
std::vector<BoardCell> GameSceneTest::occupiedCells() const
{
    std::vector<BoardCell> cells;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        if (!board()->isAvailableAtIndex(i)) {
            cells.push_back(BoardGrid::cellOf(i));
        }
    }
    return cells;
}

Vec2 GameSceneTest::homeOf(const BlockUI* block) const
{
    return tray()->convertToWorldSpace(block->getMyInitDraggingPos());
}

// Works backwards from the target cell: subtracting the first tile's rotated offset gives the
// block's centre, and the finger lies below that by the block's own distance plus the lift. With a
// tile centre of (300, 500), an offset of (-65, 0) and 200 in total below, the finger goes to
// (365, 300). The offset is not scaled, so this holds only for a block at full size.
Vec2 GameSceneTest::fingerFor(const BlockUI* block, const BoardCell& cell) const
{
    const Vec2 tileCentre = board()->convertToWorldSpace(BoardGrid::cellCentre(cell));
    const Vec2 offset = ShapeTable::rotatedCentres(block->getBlockType(), block->getRotation()).at(0);
    const Vec2 blockCentre = tileCentre - offset;
    return blockCentre - Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
}

void GameSceneTest::drag(const BlockUI* block, const BoardCell& cell)
{
    const Vec2 start = homeOf(block);
    const Vec2 end = fingerFor(block, cell);
    engine::test::touchBegan(start);
    engine::test::stepFrames(1);
    // Four moves, a frame apart, at 25, 50, 75 and 100 percent of the way; the last one lands
    // exactly on the end point.
    for (int i = 1; i <= 4; ++i) {
        engine::test::touchMoved(start + (end - start) * (static_cast<float>(i) / 4.0f));
        engine::test::stepFrames(1);
    }
    stepSeconds(0.2f);
    // No frame is stepped after the release, so the caller sees the game just as the touch handler
    // leaves it, for instance with a row still clearing.
    engine::test::touchEnded(end);
}

// Rounds up to whole frames before adding the extra one: with a frame of 0.02 s, 0.05 s would take
// 3 + 1 = 4 frames, and 0 seconds still steps one.
void GameSceneTest::stepSeconds(float seconds)
{
    // One frame more than the seconds make: an action started by the touch just sent counts no
    // time in the frame that follows it.
    engine::test::stepFrames(static_cast<int>(std::ceil(seconds / engine::test::kFrameDt)) + 1);
}

engine::RecordingAudioBackend* GameSceneTest::audio() const
{
    return engine::AudioEngine::getInstance()->recording();
}

// Returns a copy, so effects played later don't appear in a list already taken. The list is also
// empty when there is no recording backend.
std::vector<std::string> GameSceneTest::effects() const
{
    engine::RecordingAudioBackend* recording = audio();
    return recording == nullptr ? std::vector<std::string>{} : recording->playedEffects();
}

// The base setup has to be called explicitly, since GoogleTest runs only the most derived
// override. A fatal failure here keeps the test body from running, so bodies can use the scene
// without checking it.
void PlayingSceneTest::SetUp()
{
    GameSceneTest::SetUp();
    ASSERT_NE(makeScene(), nullptr);
}

} // namespace gameplay_test
