// The playing screen: the main layer of the game scene. It builds and places the board, the tray
// and the score display, restores a saved game or deals a fresh one, receives the touches that
// pick, drag and drop blocks, scores drops, runs the clearing wave, searches for a block that
// still fits, and answers the host's save request.
//
// The scene framework makes it once and keeps it for the whole run. While it exists
// ManagerAll::sceneVexel points to it (tiles report the end of their vanishing through it);
// the destructor clears that pointer. Board, tray, score display and background are children;
// the member pointers to them and the tile lists are non-owning.
#pragma once

#include "shell/SceneInterface.h"

#include "engine/Geometry.h"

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

class BlockUI;
class BoardUI;
class GamePlayObserver;
struct OfferedBlock;
class ScoreUI;
class ThreeBlockUI;
class TileUI;

class SceneVexel : public SceneInterface
{
public:
    static constexpr int kMainLayerTag = 999;
    static constexpr float kLayoutRaise = 110.0f; // board, tray and score are raised together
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

    // Set while a game is over; read by the host, the save paths and the ads manager.
    static bool isGameOver;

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

    void handleCalculatorScore(BlockUI* block);
    void clearFullTile();
    void handlAfterEffectClearDone(TileUI* tile);

    // True when some block on offer fits somewhere on the board; with keep false the probed
    // blocks are put back as they were.
    bool isPlayNext(bool keep);
    void delayShowPopupEndGame();
    void resetBlocksAnimation();
    // Frees every tile of the board.
    void freeAllTile();
    void handlEventRestartGame(engine::Ref* object);

    // The host's save request, also made after every drop: the blocks on offer, the tiles on
    // the board (those of a wave left out) and the score, committed as one; nothing while the
    // game is over.
    void saveDataGameOnLocal();

    void updateStatusBackground();
    void changeMode(engine::Ref* object);
    void updateBackgroundDayModeLoaded(float dt);

    BoardUI* getBoard() const { return _board; }
    ThreeBlockUI* getTray() const { return _tray; }
    ScoreUI* getScoreUI() const { return _score; }
    engine::LayerColor* getBackgroundLayer() const { return _background; }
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
    // Whether a snapshot is there: a saved score of at least 1 and both files loading, in the
    // order given.
    bool loadSnapshot(bool tilesFirst);
    // Puts `tile` on the wave after `delay` seconds, once.
    void scheduleVanish(TileUI* tile, float delay);
    // The tiles in board lying on `cell`.
    void scheduleCell(int x, int y, float& delay);
    void finishClearing();
    engine::Color3B backgroundColour(bool night) const;
    std::vector<OfferedBlock> offeredBlocks() const;
    void reportOffer(bool restored);

    engine::LayerColor* _background = nullptr;
    engine::LayerColor* _bottomStrip = nullptr;
    engine::LayerColor* _topStrip = nullptr;
    BoardUI* _board = nullptr;
    ThreeBlockUI* _tray = nullptr;
    ScoreUI* _score = nullptr;
    engine::EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _moved = false;
    std::vector<TileUI*> _triggerTiles;
    std::vector<TileUI*> _clearingTiles;
    int _clearedCount = 0;
    GamePlayObserver* _observer = nullptr;
    bool _offerRestored = false;
};
