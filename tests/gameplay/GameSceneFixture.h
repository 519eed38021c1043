// A game scene on a headless director for the gameplay tests: a temporary writable directory,
// stand-in atlas frames of the real sizes (so the layout does not wait for the generated atlas),
// the recording audio backend, and helpers that set up a board and an offer and drag blocks with
// real touches through the event dispatcher (GameSceneTest; PlayingSceneTest makes the scene in
// its SetUp). SceneLookFixture.h draws the real scene, for tests of what a player sees.
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/TileType.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class BlockUI;
class BoardUI;
class SceneVexel;
class ThreeBlockUI;

namespace engine {
class RecordingAudioBackend;
}

namespace gameplay_test {

// Plain frames under every name the game scene asks for: tiles 130 x 130, the trophy 180 x 200,
// the pause and snow buttons 200 x 200, a snowflake 48 x 48, the plate of the hint's message
// 165 x 165.
void registerStandInFrames();

struct Offered
{
    BlockType type;
    float angle = 0.0f;
    TileType colour = TileType::Blue;
};

// What a player would call "the same game", as text: the score, the tiles on the board in order
// of arrival, the taken cells, and the blocks on offer with their colours, rotations and slots.
std::string describeGame(const SceneVexel* scene);

// Clears the settings, the current game's score, ad counts and snapshot files that tests change
// (the best score stays: the score records keep it in memory too).
void forgetStoredState();

class GameSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Builds the game layer in the running scene and lets its first deal fly in.
    SceneVexel* makeScene();
    // The same without a frame: the scene as its creation leaves it.
    SceneVexel* makeSceneWithoutStepping();
    SceneVexel* scene() const { return _scene; }
    BoardUI* board() const;
    ThreeBlockUI* tray() const;
    // The block on offer in `slot` (0 to 2), in the tray's list order.
    BlockUI* offered(int slot) const;

    // Puts exactly these blocks on offer, in slots 0, 1, 2, pickable at once.
    void offer(const std::vector<Offered>& blocks);
    // Shows a tile on each cell and marks it occupied, as a drop would.
    void occupy(const std::vector<BoardCell>& cells, TileType colour = TileType::Green);
    void occupyRowExcept(int row, const std::vector<int>& freeColumns)
    {
        occupyLineExcept(row, false, freeColumns);
    }
    void occupyColumnExcept(int column, const std::vector<int>& freeRows)
    {
        occupyLineExcept(column, true, freeRows);
    }
    // Every free cell of a row (or a column) but those at the given places along it.
    void occupyLineExcept(int line, bool column, const std::vector<int>& freeCells);
    std::vector<BoardCell> occupiedCells() const;

    // Where a block on offer rests, in world coordinates.
    engine::Vec2 homeOf(const BlockUI* block) const;
    // The finger position that holds a full-size dragged block with its first tile centred on
    // `cell`.
    engine::Vec2 fingerFor(const BlockUI* block, const BoardCell& cell) const;
    // Picks the block at its slot, drags it until its first tile lies on `cell`, waits for the
    // zoom to finish and lets go.
    void drag(const BlockUI* block, const BoardCell& cell);
    void stepSeconds(float seconds);

    engine::RecordingAudioBackend* audio() const;
    std::vector<std::string> effects() const;

    engine::test::TempDataDir _data;
    SceneVexel* _scene = nullptr;
};

// GameSceneTest with the scene made and its first deal landed before each test.
class PlayingSceneTest : public GameSceneTest
{
protected:
    void SetUp() override;
};

} // namespace gameplay_test
