// The playing screen: the main layer of the game scene, and the face of the game to the scene
// framework, the popups' notifications, the host's calls and the touches. It builds and places
// the background, the board, the tray, the score display and the pause and snow buttons, restores
// a saved game or deals a fresh one, and keeps the look in step with night mode. The rest is done
// by a class each, beside it, to which the methods named below hand over:
//
//   BlockDrop         picking, dragging and dropping a block, and scoring the drop (onTouchEnded)
//   BlockPlacement    the drop test and the fit search (isTileAvailable, isPlayNext)
//   ClearingWave      the wave of vanishing tiles and its end (clearFullTile, handlAfterEffectClearDone)
//   GameEnding        game over, continue, restart (delayShowPopupEndGame, resetThreeBlock, ...)
//   TrayDeal          a new set dealt and flown in (resetBlocksAnimation)
//   BannerAndSnow     the banner strips, the snow and its ground (updateCheckBannerLoaded)
//   ScreenShotShare   the screenshot to share (screenShot)
//   GameSave          the save and the restore (saveDataGameOnLocal)
//   PlayReport        what a watcher of the game hears (setPlayObserver)
//   PointsFloat       a clear's points rising over the cleared lines (shown by BlockDrop)
//   PlacementHint     a placement that fits, shown on request (showPlacementHint)
//
// The background, the score, the board, the tray and the two buttons lie in one still layer,
// which keeps a still picture (engine::Node::setKeepsStillPicture): while none of them changes,
// a frame copies that picture and draws the snow over it, instead of drawing every tile again.
// What falls or lies over them (the snow, the banner strips, the share line) are the scene
// layer's own children, above the still layer.
//
// The scene framework makes it once and keeps it for the whole run. While it exists
// ManagerAll::sceneVexel points to it (tiles report the end of their vanishing through it);
// the destructor clears that pointer and ends its subscriptions. Every node it shows is a
// child; the member pointers to them are non-owning, and it owns the classes above.
#pragma once

#include "gameplay/BlockDrop.h"
#include "shell/SceneInterface.h"

#include "engine/base/Geometry.h"
#include "engine/base/ProcessValue.h"

#include <memory>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class LayerColor;
class Label;
class Ref;
class Scene;
class Touch;
} // namespace engine

class BannerAndSnow;
class BlockPlacement;
class BlockUI;
class BoardUI;
class ClearingWave;
class GameEnding;
class GamePlayObserver;
class GameSave;
class HaloLabel;
class LayerSnowFlake;
class MenuEx;
class MenuItemSpriteEx;
class PlacementHint;
class PlayReport;
class PointsFloat;
class ScoreUI;
class ScreenShotShare;
class ThreeBlockUI;
class TileUI;
class TrayDeal;

class SceneVexel : public SceneInterface
{
public:
    // The board, the tray, the score and the two buttons are raised together, far enough for
    // every block on offer to stand clear of the banner strip at the bottom (its full height at the
    // host's usual ratio of 1): an upright Line5 at tray scale then ends 17 above it.
    static constexpr float kLayoutRaise = 150.0f;
    static constexpr float kScoreOffsetY = 810.0f; // above the centre, before the raise
    static constexpr float kTrayOffsetY = -870.0f; // below the centre, before the raise
    static constexpr float kLiftAboveFinger = BlockDrop::kLiftAboveFinger;
    static constexpr float kMinimumTravel = BlockDrop::kMinimumTravel;
    static constexpr int kMenuZOrder = 2;
    static constexpr float kButtonInsetX = 100.0f; // the pause and snow buttons from the sides
    static constexpr float kButtonTouchMargin = 30.0f;

    // Set while a game is over; read by the host, the save paths and the ads manager.
    static engine::ProcessValue<bool> isGameOver;

    // An engine scene holding a new game layer under tag 999; nullptr when the layer fails.
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static SceneVexel* create();

    ~SceneVexel() override;
    void onEnter() override;
    [[nodiscard]] bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void registerObserverEvent() override;
    SceneID getSceneID() override { return SceneIDGame; }

    // Probe-point tests of one tile of the current block (see the drop rules). The game does not
    // call these two (tests do): the drop asks BlockPlacement for the whole block.
    bool isTileOutBoard(TileUI* tile);
    bool isTileAvailable(TileUI* tile);
    // Whether `block` can be dropped where it is held: every tile available, no two on one
    // cell, judged at full size whatever its zoom shows. On true each tile holds its cell.
    bool isBlockAvailable(BlockUI* block);

    void handleCalculatorScore(BlockUI* block);
    // Nothing in the game calls it: a drop starts the wave through ClearingWave.
    void clearFullTile();
    void handlAfterEffectClearDone(TileUI* tile);

    // True when some block on offer fits somewhere on the board; with keep false the probed
    // blocks are put back as they were.
    bool isPlayNext(bool keep);
    // Ends the game: strips, snow and banner at once, the end-game popup a moment later.
    void delayShowPopupEndGame();
    // The next three: nothing in the game calls them (tests call the last), as the deal, the
    // continue and the restart go through TrayDeal and GameEnding.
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

    // The host's save request (after every drop the frame only hands the same save over): the
    // blocks on offer, the tiles on the board (those of a wave left out) and the score,
    // committed as one; nothing while the game is over. Returns once it is on disk; false when
    // the save could not be made (logged): the last save that counted then stands, its board
    // with its score, and the next drop tries again.
    [[nodiscard]] bool saveDataGameOnLocal();

    void updateStatusBackground();
    void changeMode(engine::Ref* object);
    void updateBackgroundDayModeLoaded(float dt);
    // Every second: the bottom strip and the snow's ground follow the banner.
    void updateCheckBannerLoaded(float dt);
    // The height below the lowest reach of a block on offer (an upright Line5), which the
    // bottom strip never goes above, whatever the host's banner ratio.
    float getRoomBelowTray() const;

    // The hint the desktop's H key and a controller's Y ask for: for a second the landing preview
    // shows where the first block on offer that fits somewhere would land (the block stays on
    // the tray), or a line on the board says that no block fits. False, showing nothing, while a
    // block is held, a wave clears, a popup is open or the game is over.
    bool showPlacementHint();

    void onBtnPause(engine::Ref* sender);
    void onBtnSnow(engine::Ref* sender);
    // Saves the screen without the tray (and with the share line) as the screenshot file, and
    // asks the host to share it once the next frame is drawn.
    void screenShot(engine::Ref* object);

    BoardUI* getBoard() const { return _board; }
    ThreeBlockUI* getTray() const { return _tray; }
    ScoreUI* getScoreUI() const { return _score; }
    engine::LayerColor* getBackgroundLayer() const { return _background; }
    engine::Node* getStillLayer() const { return _still; }
    engine::LayerColor* getBottomStrip() const;
    engine::LayerColor* getTopStrip() const;
    LayerSnowFlake* getSnowLayer() const;
    MenuEx* getButtonMenu() const { return _menu; }
    MenuItemSpriteEx* getPauseButton() const { return _btnPause; }
    MenuItemSpriteEx* getSnowButton() const { return _btnSnow; }
    engine::Label* getShareLabel() const;
    // nullptr without the score's font.
    PointsFloat* getPointsFloat() const { return _points; }
    HaloLabel* getHintMessage() const;
    const std::vector<TileUI*>& getClearingTiles() const;
    const std::vector<TileUI*>& getTriggerTiles() const;
    bool isClearing() const;
    // The board's square in this layer's coordinates.
    engine::Rect getBoardRect() const;
    // A watcher of deals, drops, clearings and the end of the game (non-owning, may be nullptr).
    // It hears at once of the offer on the table (restored or dealt).
    void setPlayObserver(GamePlayObserver* observer);

protected:
    SceneVexel() = default;

private:
    [[nodiscard]] bool initUI();
    [[nodiscard]] bool initBackground();
    [[nodiscard]] bool initScore();
    [[nodiscard]] bool initBoardUI();
    [[nodiscard]] bool initBlocks();
    // The classes that do the scene's work, once the board, the tray and the score exist.
    void makeParts();
    void initPause();
    void raiseLayout();
    void finishClearing();
    engine::Color3B backgroundColour(bool night) const;
    // Background and score from `night`; the share line and the board from the setting.
    void applyNightMode(bool night);

    // The background and the board: drawn once into a picture while at rest (where the frame is
    // rasterised on the CPU); the score, the tray and the buttons, which change more often, are
    // drawn live over it, in the same order as before.
    engine::Node* _still = nullptr;
    engine::LayerColor* _background = nullptr;
    BoardUI* _board = nullptr;
    ThreeBlockUI* _tray = nullptr;
    ScoreUI* _score = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    MenuEx* _menu = nullptr;
    MenuItemSpriteEx* _btnPause = nullptr;
    MenuItemSpriteEx* _btnSnow = nullptr;
    PointsFloat* _points = nullptr;
    std::unique_ptr<BannerAndSnow> _cover;
    std::unique_ptr<PlayReport> _report;
    std::unique_ptr<ClearingWave> _wave;
    std::unique_ptr<BlockPlacement> _placement;
    std::unique_ptr<TrayDeal> _deal;
    std::unique_ptr<GameSave> _save;
    std::unique_ptr<GameEnding> _ending;
    std::unique_ptr<BlockDrop> _drop;
    std::unique_ptr<ScreenShotShare> _share;
    std::unique_ptr<PlacementHint> _hint;
};
