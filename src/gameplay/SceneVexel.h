// The playing screen: the main layer of the game scene. It builds and places the board, the tray,
// the score display, the pause and snow buttons, the snow and the banner strips, restores a
// saved game or deals a fresh one, receives the touches that pick, drag and drop blocks, scores
// drops, runs the clearing wave, searches for a block that still fits, ends, continues and
// restarts games, keeps the look in step with night mode and the banner, takes the screenshot
// to share, and answers the host's save request.
//
// The scene framework makes it once and keeps it for the whole run. While it exists
// ManagerAll::sceneVexel points to it (tiles report the end of their vanishing through it);
// the destructor clears that pointer and ends its subscriptions. Every node it shows is a
// child; the member pointers to them and the tile lists are non-owning.
#pragma once

#include "shell/SceneInterface.h"

#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"
#include "engine/base/ProcessValue.h"

#include <vector>

namespace engine {
class Event;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class LayerColor;
class Label;
class Ref;
class Scene;
class Touch;
} // namespace engine

class BlockUI;
class BoardUI;
class GamePlayObserver;
class LayerSnowFlake;
class MenuEx;
class MenuItemSpriteEx;
struct OfferedBlock;
class ScoreUI;
class ThreeBlockUI;
class TileUI;

class SceneVexel : public SceneInterface
{
public:
    // The board, the tray, the score and the two buttons are raised together, far enough for
    // every block on offer to stand clear of the banner strip at the bottom (kStripHeight at the
    // host's usual ratio of 1): an upright Line5 at tray scale then ends 17 above it.
    static constexpr float kLayoutRaise = 150.0f;
    static constexpr float kScoreOffsetY = 810.0f; // above the centre, before the raise
    static constexpr float kTrayOffsetY = -870.0f; // below the centre, before the raise
    static constexpr float kLiftAboveFinger = 250.0f; // a dragged block's bottom above the finger
    static constexpr float kMinimumTravel = 15.0f; // a touch shorter than this is a tap
    static constexpr float kWaveStep = 0.03f; // delay between neighbouring vanishing tiles
    static constexpr float kDealDelayStep = 0.05f;
    static constexpr float kDealDuration = 0.75f;
    static constexpr float kDealOffsetX = 400.0f; // blocks fly in from beyond the right edge
    static constexpr float kEndGameDelay = 0.01f;
    static constexpr int kDealActionTag = 7102;
    static constexpr int kEndGameActionTag = 7103; // the short delay before the end-game popup
    static constexpr int kSnowZOrder = 1000;
    static constexpr int kMenuZOrder = 2;
    static constexpr float kButtonInsetX = 100.0f; // the pause and snow buttons from the sides
    static constexpr float kButtonTouchMargin = 30.0f;
    static constexpr float kStripHeight = 220.0f;
    static constexpr const char* kScreenShotFile = "savefile1.png";

    // Set while a game is over; read by the host, the save paths and the ads manager.
    static engine::ProcessValue<bool> isGameOver;

    // An engine scene holding a new game layer under tag 999; nullptr when the layer fails.
    static engine::Scene* createScene();
    static SceneVexel* create();

    ~SceneVexel() override;
    void onEnter() override;
    bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void registerObserverEvent() override;
    SceneID getSceneID() override { return SceneIDGame; }

    // Probe-point tests of one tile of the current block (see the drop rules).
    bool isTileOutBoard(TileUI* tile);
    bool isTileAvailable(TileUI* tile);
    // Whether `block` can be dropped where it is held: every tile available, no two on one
    // cell, judged at full size whatever its zoom shows. On true each tile holds its cell.
    bool isBlockAvailable(BlockUI* block);

    void handleCalculatorScore(BlockUI* block);
    void clearFullTile();
    void handlAfterEffectClearDone(TileUI* tile);

    // True when some block on offer fits somewhere on the board; with keep false the probed
    // blocks are put back as they were.
    bool isPlayNext(bool keep);
    // Ends the game: strips, snow and banner at once, the end-game popup a moment later.
    void delayShowPopupEndGame();
    void resetBlocksAnimation();
    // Frees half of the board's tiles: a run of consecutive drops from the arrival list.
    void freeTileToContinue();
    // Frees every tile of the board.
    void freeAllTile();
    // The continue after a watched video: half the board freed and a new set dealt.
    void resetThreeBlock(engine::Ref* object);
    void handlEventRestartGame(engine::Ref* object);
    // The kept scene is handed out again: a finished game restarts, the snow starts over.
    void checkRestartGameIfGameOver() override;
    // Saves the game in progress (or discards a finished one) and leaves for the menu; the popups
    // it left waiting in the queue go, and until it is on stage again it opens none.
    void goMenu(engine::Ref* object);
    void resumeGame(engine::Ref* object);

    // The host's save request, also made after every drop: the blocks on offer, the tiles on
    // the board (those of a wave left out) and the score, committed as one; nothing while the
    // game is over. False when the save could not be made (logged): the last save that counted
    // then stands, its board with its score, and the next drop tries again.
    bool saveDataGameOnLocal();

    void updateStatusBackground();
    void changeMode(engine::Ref* object);
    void updateBackgroundDayModeLoaded(float dt);
    // Every second: the bottom strip and the snow's ground follow the banner.
    void updateCheckBannerLoaded(float dt);
    // The height below the lowest reach of a block on offer (an upright Line5), which the
    // bottom strip never goes above, whatever the host's banner ratio.
    float getRoomBelowTray() const;

    void onBtnPause(engine::Ref* sender);
    void onBtnSnow(engine::Ref* sender);
    // Saves the screen without the tray (and with the share line) as the screenshot file, and
    // asks the host to share it once the next frame is drawn.
    void screenShot(engine::Ref* object);

    BoardUI* getBoard() const { return _board; }
    ThreeBlockUI* getTray() const { return _tray; }
    ScoreUI* getScoreUI() const { return _score; }
    engine::LayerColor* getBackgroundLayer() const { return _background; }
    engine::LayerColor* getBottomStrip() const { return _bottomStrip; }
    engine::LayerColor* getTopStrip() const { return _topStrip; }
    LayerSnowFlake* getSnowLayer() const { return _snowLayer; }
    MenuEx* getButtonMenu() const { return _menu; }
    MenuItemSpriteEx* getPauseButton() const { return _btnPause; }
    MenuItemSpriteEx* getSnowButton() const { return _btnSnow; }
    engine::Label* getShareLabel() const { return _shareLabel; }
    const std::vector<TileUI*>& getClearingTiles() const { return _clearingTiles; }
    const std::vector<TileUI*>& getTriggerTiles() const { return _triggerTiles; }
    bool isClearing() const { return !_clearingTiles.empty(); }
    // The board's square in this layer's coordinates.
    engine::Rect getBoardRect() const;
    // A watcher of deals, drops, clearings and the end of the game (non-owning, may be nullptr).
    // It hears at once of the offer on the table (restored or dealt).
    void setPlayObserver(GamePlayObserver* observer);

protected:
    SceneVexel() = default;

private:
    void initUI();
    void initBackground();
    void initScore();
    bool initBoardUI();
    bool initBlocks();
    void initPause();
    void initSnow();
    void initShareLabel();
    void showPopupEndGame();
    // Ends the bookkeeping of a wave that a continue or restart cuts short.
    void forgetClearing();
    void showSnow(bool visible);
    void selfShowSnow();
    void resetSnow();
    void shareScreenShot();
    // Whether a snapshot is there: a saved score of at least 1 and both files loading, in the
    // order given.
    bool loadSnapshot(bool tilesFirst);
    // Puts `tile` on the wave after `delay` seconds, once.
    void scheduleVanish(TileUI* tile, float delay);
    // The tiles in board lying on `cell`, each one step of the wave after the last.
    void scheduleCell(const BoardCell& cell, float& delay);
    // The wave along a completed column (or row) `line`.
    void scheduleLine(int line, bool column);
    void finishClearing();
    engine::Color3B backgroundColour(bool night) const;
    // Background and score from `night`; the share line and the board from the setting.
    void applyNightMode(bool night);
    std::vector<OfferedBlock> offeredBlocks() const;
    void reportOffer(bool restored);

    engine::LayerColor* _background = nullptr;
    engine::LayerColor* _bottomStrip = nullptr;
    engine::LayerColor* _topStrip = nullptr;
    BoardUI* _board = nullptr;
    ThreeBlockUI* _tray = nullptr;
    ScoreUI* _score = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    engine::EventListenerCustom* _afterDrawListener = nullptr;
    MenuEx* _menu = nullptr;
    MenuItemSpriteEx* _btnPause = nullptr;
    MenuItemSpriteEx* _btnSnow = nullptr;
    LayerSnowFlake* _snowLayer = nullptr;
    engine::Label* _shareLabel = nullptr;
    bool _moved = false;
    std::vector<TileUI*> _triggerTiles;
    std::vector<TileUI*> _clearingTiles;
    std::vector<BoardCell> _freedCellsScratch;
    int _clearedCount = 0;
    GamePlayObserver* _observer = nullptr;
    bool _offerRestored = false;
    // From the change to the menu until the scene is on stage again.
    bool _leaving = false;
};
