// The end of a game and what follows it: the continue after a watched video, the restart, and
// leaving for the menu with the game saved or discarded.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/PopupEndGame.h"
#include "services/AdmobUtility.h"
#include "shell/SceneInterface.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using gameplay_test::Offered;
using gameplay_test::PlayingSceneTest;
using namespace engine::test;

constexpr const char* kEndSound = "Sounds/end_game.mp3";

void post(const char* name)
{
    engine::NotificationCenter::getInstance()->postNotification(name);
}

// The C generator's next draws, in order; afterwards it keeps answering the last one.
class ScriptedDraws
{
public:
    explicit ScriptedDraws(std::vector<int> draws) : _draws(std::move(draws))
    {
        engine::random::setCSource([this] {
            const int value = _draws[std::min(_next, _draws.size() - 1)];
            ++_next;
            return value;
        });
    }
    ~ScriptedDraws() { engine::random::setCSource(nullptr); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

private:
    std::vector<int> _draws;
    size_t _next = 0;
};

class GameOver : public PlayingSceneTest
{
protected:
    std::vector<BoardCell> tilesInBoard() const
    {
        std::vector<BoardCell> cells;
        for (const TileUI* tile : board()->getTileListInBoard()) {
            cells.push_back(
                {static_cast<int>(tile->getPosInBoard().x), static_cast<int>(tile->getPosInBoard().y)});
        }
        return cells;
    }
    int countOf(const std::string& effect) const
    {
        const std::vector<std::string> played = effects();
        return static_cast<int>(std::count(played.begin(), played.end(), effect));
    }
};

// Draws r for which (r / 2^31) * n, in single precision, has the whole part s.
int drawFor(int s, int n)
{
    return static_cast<int>((static_cast<double>(s) + 0.5) / n * 2147483648.0);
}

TEST_F(GameOver, AContinueFreesHalfTheTilesAsARunOfConsecutiveArrivals)
{
    const std::vector<BoardCell> arrivals = {{0, 0}, {3, 1}, {5, 2}, {7, 3}, {2, 6}, {9, 9}, {4, 4}};
    struct Case
    {
        const char* name;
        std::vector<BoardCell> board;
        int draw;
        std::vector<BoardCell> freed;
    };
    const Case cases[] = {
        {"s = 5 of 7: arrivals 2 to 4", arrivals, drawFor(5, 7), {{5, 2}, {7, 3}, {2, 6}}},
        {"s = 2 of 7: arrivals 2 to 4", arrivals, drawFor(2, 7), {{5, 2}, {7, 3}, {2, 6}}},
        {"s = 0 of 7: arrivals 0 to 2", arrivals, 0, {{0, 0}, {3, 1}, {5, 2}}},
        // The largest draw rounds up to the count in single precision.
        {"s = 7 of 7: the last three", arrivals, 2147483647, {{2, 6}, {9, 9}, {4, 4}}},
        {"a board of 1 tile frees none", {{6, 6}}, drawFor(0, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        occupy(c.board);
        scene()->delayShowPopupEndGame();
        stepSeconds(0.05f);
        ASSERT_TRUE(SceneVexel::isGameOver);
        scene()->getTopStrip()->setVisible(true); // as when the banner came back at the top
        const int scoreBefore = scene()->getScoreUI()->getScore();
        {
            ScriptedDraws draws({c.draw, 0});
            post(events::kResetThreeBlock);
        }
        std::vector<BoardCell> kept;
        for (const BoardCell& cell : c.board) {
            if (std::find(c.freed.begin(), c.freed.end(), cell) == c.freed.end()) {
                kept.push_back(cell);
            }
        }
        EXPECT_EQ(tilesInBoard(), kept);
        std::vector<BoardCell> occupiedSorted = kept;
        std::sort(occupiedSorted.begin(), occupiedSorted.end(), [](const BoardCell& a, const BoardCell& b) {
            return BoardGrid::indexOf(a) < BoardGrid::indexOf(b);
        });
        EXPECT_EQ(occupiedCells(), occupiedSorted);
        for (const BoardCell& cell : c.freed) {
            EXPECT_FALSE(board()->getReadyTileAtIndex(BoardGrid::indexOf(cell))->isVisible());
        }
        // The game goes on with a new set flying in, the same score and the strip back.
        EXPECT_FALSE(SceneVexel::isGameOver);
        EXPECT_EQ(scene()->getScoreUI()->getScore(), scoreBefore);
        EXPECT_EQ(tray()->getBlockList().size(), 3u);
        EXPECT_FALSE(tray()->canDetectBlock());
        EXPECT_TRUE(scene()->getBottomStrip()->isVisible());
        EXPECT_FALSE(scene()->getTopStrip()->isVisible());
        stepSeconds(1.0f);
        EXPECT_TRUE(tray()->canDetectBlock());
    }
}

TEST_F(GameOver, AContinueWhoseNewSetFitsNowhereEndsTheGameAgainAtOnce)
{
    // The board is full; its first 50 arrivals are one colour of a chessboard, and the continue
    // frees exactly those: only a single tile fits the freed board. Deals are tried until one
    // without a Single comes up (each deal has one with a chance of one in three).
    bool endedAgain = false;
    for (unsigned int seed = 1; seed <= 30 && !endedAgain; ++seed) {
        SCOPED_TRACE(seed);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        std::vector<BoardCell> cells;
        for (int parity = 0; parity < 2; ++parity) {
            for (int i = 0; i < BoardGrid::kCellCount; ++i) {
                const BoardCell cell = BoardGrid::cellOf(i);
                if ((cell.x + cell.y) % 2 == parity) {
                    cells.push_back(cell);
                }
            }
        }
        occupy(cells);
        scene()->delayShowPopupEndGame();
        stepSeconds(0.05f);
        audio()->clear();
        engine::random::shuffleGenerator().seed(seed);
        {
            ScriptedDraws draws({0});
            post(events::kResetThreeBlock);
        }
        EXPECT_EQ(occupiedCells().size(), 50u);
        const auto& blocks = tray()->getBlockList();
        const bool single = std::any_of(blocks.begin(), blocks.end(), [](const BlockUI* b) {
            return b->getBlockType() == BlockType::Single;
        });
        EXPECT_EQ(SceneVexel::isGameOver, !single);
        if (single) {
            continue;
        }
        endedAgain = true;
        // Over again at once: no strip, and the end of the game follows after 0.01 s.
        EXPECT_FALSE(scene()->getBottomStrip()->isVisible());
        EXPECT_EQ(countOf(kEndSound), 0);
        // The frame in which the end was decided counts no time for its delay; the next frame,
        // 0.011 s on, reaches it.
        engine::Director::getInstance()->step(0.005f);
        EXPECT_EQ(countOf(kEndSound), 0);
        engine::Director::getInstance()->step(0.011f);
        EXPECT_EQ(countOf(kEndSound), 1);
        EXPECT_NE(PopupEndGame::getLivePopup(), nullptr);
    }
    EXPECT_TRUE(endedAgain) << "no deal without a Single in 30 tries";
}

TEST_F(GameOver, ARestartEmptiesTheBoardAndStartsTheScoreAtZero)
{
    GameData::getInstance()->getUserData()->scynHightScore(40);
    scene()->handlEventRestartGame(nullptr);
    stepSeconds(1.0f);
    offer({{BlockType::Square3}, {BlockType::Single}});
    drag(offered(0), {0, 0});
    occupyRowExcept(5, {});
    ASSERT_EQ(scene()->getScoreUI()->getScore(), 9);
    scene()->delayShowPopupEndGame();
    stepSeconds(0.05f);

    // The end-game popup's replay: the restart comes 0.06 s after the press.
    PopupEndGame* popup = PopupEndGame::getLivePopup();
    ASSERT_NE(popup, nullptr);
    popup->onBtnReplay(nullptr);
    EXPECT_TRUE(SceneVexel::isGameOver);
    stepSeconds(0.07f);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_TRUE(board()->getTileListInBoard().empty());
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 0);
    EXPECT_EQ(scene()->getScoreUI()->getHightScore(), 40);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(), 0);
    EXPECT_FALSE(scene()->getTopStrip()->isVisible());
    EXPECT_TRUE(scene()->getBottomStrip()->isVisible());
    EXPECT_TRUE(AdmobUtility::getInstance()->checkIfSatisfiedToShowRewardVideo());
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    EXPECT_FALSE(tray()->canDetectBlock());
    stepSeconds(1.0f);
    EXPECT_TRUE(tray()->canDetectBlock());
    EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr);

    // The kept scene handed out again restarts only a finished game.
    offer({{BlockType::Single}, {BlockType::Line2}});
    drag(offered(0), {5, 8});
    const int score = scene()->getScoreUI()->getScore();
    ASSERT_GT(score, 0);
    scene()->checkRestartGameIfGameOver();
    EXPECT_EQ(scene()->getScoreUI()->getScore(), score);
    scene()->delayShowPopupEndGame();
    scene()->checkRestartGameIfGameOver();
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 0);
    stepSeconds(0.05f); // the end of the game shows its popup, over a new game
}

TEST_F(GameOver, AWaveEndingWhileANewSetFliesInLetsTheBlocksBePickedThen)
{
    offer({{BlockType::Single}});
    occupyRowExcept(9, {9});
    // The last block on offer completes the row: a new set is dealt and flies in while the row
    // vanishes, and the wave ends first.
    drag(offered(0), {9, 9});
    ASSERT_TRUE(scene()->isClearing());
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    while (scene()->isClearing()) {
        EXPECT_FALSE(tray()->canDetectBlock());
        stepFrames(1);
    }
    EXPECT_TRUE(tray()->canDetectBlock());
    EXPECT_GT(offered(2)->getNumberOfRunningActions(), 0u) << "the set should still be flying in";
}

TEST_F(GameOver, LeavingForTheMenuSavesAGameInProgressAndDiscardsAFinishedOne)
{
    struct Case
    {
        const char* name;
        bool over;
        bool restoredAtNextLaunch;
    };
    const Case cases[] = {
        {"during a game", false, true},
        {"after a game over", true, false},
    };
    // No menu is built: the case is about what leaving saves, and plays the next launch itself.
    SceneInterface::setSceneProvider(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        offer({{BlockType::Square2}, {BlockType::Line3}});
        drag(offered(0), {2, 2});
        stepSeconds(0.5f);
        if (c.over) {
            scene()->delayShowPopupEndGame();
            stepSeconds(0.05f);
        }
        post(events::kGoMenu);

        // The next launch makes the game scene anew.
        engine::Director::getInstance()->getRunningScene()->removeChild(scene());
        _scene = SceneVexel::create();
        ASSERT_NE(_scene, nullptr);
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        if (c.restoredAtNextLaunch) {
            EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
            EXPECT_EQ(scene()->getScoreUI()->getScore(), 4);
            ASSERT_EQ(tray()->getBlockList().size(), 1u);
            EXPECT_EQ(offered(0)->getBlockType(), BlockType::Line3);
        } else {
            EXPECT_TRUE(occupiedCells().empty());
            EXPECT_EQ(scene()->getScoreUI()->getScore(), 0);
            EXPECT_EQ(tray()->getBlockList().size(), 3u);
        }
        stepSeconds(1.0f);
    }
}

} // namespace
