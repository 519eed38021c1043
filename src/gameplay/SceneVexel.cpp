#include "gameplay/SceneVexel.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/GamePlayObserver.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "services/AdmobUtility.h"
#include "services/GameConfig.h"
#include "services/Utility.h"
#include "shell/LayerSnowFlake.h"
#include "shell/ManagerAll.h"
#include "shell/SnowFlake.h"
#include "shell/SoundHelper.h"
#include "shell/UIHelper.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/base/HeapRelease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Action.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Touch.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <memory>

namespace {

constexpr const char* kTag = "game";
constexpr const char* kSoundSelectBlock = "Sounds/select_block.mp3";
constexpr const char* kSoundAddBlock = "Sounds/add_block.wav";
constexpr const char* kSoundNewThreeBlock = "Sounds/new_three_block.mp3";
constexpr const char* kSoundAddFail = "Sounds/add_fail.mp3";
constexpr const char* kSoundGetScore = "Sounds/get_score.mp3";
constexpr const char* kSoundEndGame = "Sounds/end_game.mp3";
constexpr const char* kSoundButtonClick = "Sounds/button_click.mp3";
constexpr const char* kFontShare = "Font/futura light bt.ttf";
constexpr float kShareFontSize = 60.0f;
constexpr float kShareMargin = 40.0f; // between the share line and the picture's edges
constexpr const char* kFontReservedAds = "Font/Digitalt.ttf";
constexpr float kReservedAdsFontSize = 150.0f;
constexpr engine::Color3B kReservedAdsColour{80, 80, 80};
constexpr engine::Color3B kPauseTint{125, 143, 208};
constexpr engine::Color3B kSnowTint{224, 100, 89};
constexpr const char* kFramePause = "pause_btn.png";
constexpr const char* kFrameSnowOn = "snowon.png";
constexpr const char* kFrameSnowOff = "snowoff.png";
const engine::Size kPopupSize{975.0f, 975.0f};
constexpr engine::Color3B kNightBackground{15, 15, 15};
constexpr float kTopStripBelowTop = 200.0f;
constexpr int kStripZOrder = 1001;

template <typename T> void appendOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

BoardCell cellOfTile(const TileUI* tile)
{
    return {static_cast<int>(tile->getPosInBoard().x), static_cast<int>(tile->getPosInBoard().y)};
}

// Takes every waiting popup of kind T out of the queue; the count of those dropped.
template <typename T> int dropWaitingPopups()
{
    PopupManager* manager = PopupManager::getInstance();
    const std::vector<PopupInterface*> waiting = manager->getQueue();
    int dropped = 0;
    for (PopupInterface* popup : waiting) {
        if (dynamic_cast<T*>(popup) != nullptr) {
            manager->closePopup(popup);
            ++dropped;
        }
    }
    return dropped;
}

} // namespace

engine::ProcessValue<bool> SceneVexel::isGameOver{false};

engine::Scene* SceneVexel::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    SceneVexel* layer = create();
    if (scene == nullptr || layer == nullptr) {
        engine::log::error(kTag, "the game scene could not be built");
        return nullptr;
    }
    layer->setTag(kMainLayerTag);
    scene->addChild(layer);
    return scene;
}

SceneVexel* SceneVexel::create()
{
    return engine::createAutoreleased(new SceneVexel(), [&](SceneVexel& layer) { return layer.init(); });
}

SceneVexel::~SceneVexel()
{
    if (ManagerAll::sceneVexel == this) {
        ManagerAll::sceneVexel = nullptr;
    }
    if (_afterDrawListener != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_afterDrawListener);
        _afterDrawListener = nullptr;
    }
    _clearingTiles.clear();
    _clearingTiles.shrink_to_fit();
    _triggerTiles.clear();
    _triggerTiles.shrink_to_fit();
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SceneVexel::init()
{
    if (!SceneInterface::init()) {
        return false;
    }
    closeLoadingPanel();
    initUI();
    return _board != nullptr && _tray != nullptr && _score != nullptr;
}

void SceneVexel::onEnter()
{
    SceneInterface::onEnter();
    _leaving = false;
    updateStatusBackground();
}

void SceneVexel::registerObserverEvent()
{
    registerObserver("evt_Resume_Game", [this](engine::Ref* object) { resumeGame(object); });
    registerObserver("evt_Go_Menu", [this](engine::Ref* object) { goMenu(object); });
    registerObserver("evt_Change_Mode", [this](engine::Ref* object) { changeMode(object); });
    registerObserver("evt_Replay_Game", [this](engine::Ref* object) { handlEventRestartGame(object); });
    registerObserver("evt_Screen_Shot", [this](engine::Ref* object) { screenShot(object); });
    registerObserver("evt_Reset_Three_Block", [this](engine::Ref* object) { resetThreeBlock(object); });
}

void SceneVexel::initUI()
{
    _touchListener = engine::EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(false);
    _touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    _touchListener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        onTouchMoved(touch, event);
    };
    _touchListener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        onTouchEnded(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);

    initBackground();
    initScore();
    if (!initBoardUI() || !initBlocks()) {
        return;
    }
    initPause();
    AdmobUtility::getInstance()->showAdmobBaner();
    initSnow();
    ManagerAll::sceneVexel = this;
    isGameOver = false;
    initShareLabel();

    const engine::Vec2 raise(0.0f, kLayoutRaise);
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{_btnPause, _board, _btnSnow, _tray, _score}) {
        if (node != nullptr) {
            node->setPosition(node->getPosition() + raise);
        }
    }
    // A game saved during its last wave, or with nothing left on offer, may have no move: it
    // ends as after a drop instead of waiting for one that can never come.
    if (_offerRestored && !isPlayNext(false)) {
        delayShowPopupEndGame();
    }

    schedule([this](float dt) { updateCheckBannerLoaded(dt); }, 1.0f, "updateCheckBannerLoaded");
    if (!Setting::getInstance()->getAlreadySaveBackgroundDayMode()) {
        schedule([this](float dt) { updateBackgroundDayModeLoaded(dt); }, 2.0f,
                 "updateBackgroundDayModeLoaded");
    }
    SoundHelper::playBackground();
}

void SceneVexel::initBackground()
{
    const engine::Size& visible = uiHelper->visibleSize;
    const engine::Color4B remote(backgroundColour(false), 255);
    _background = engine::LayerColor::create(remote, visible.width, visible.height);
    _bottomStrip = engine::LayerColor::create(remote, visible.width, kStripHeight);
    _topStrip = engine::LayerColor::create(remote, visible.width, kStripHeight);
    if (_background == nullptr || _bottomStrip == nullptr || _topStrip == nullptr) {
        engine::log::error(kTag, "could not make the background layers");
        return;
    }
    addChild(_background);
    _bottomStrip->setColor(kNightBackground);
    _bottomStrip->setVisible(false);
    addChild(_bottomStrip, kStripZOrder);
    if (engine::Label* reserved =
            engine::Label::createWithTTF("Reserved Ads", kFontReservedAds, kReservedAdsFontSize)) {
        reserved->setColor(kReservedAdsColour);
        reserved->setPosition(visible.width / 2, kStripHeight / 2);
        reserved->setVisible(false);
        _bottomStrip->addChild(reserved);
    }
    _topStrip->setColor(kNightBackground);
    _topStrip->setPosition(0.0f, visible.height - kTopStripBelowTop);
    _topStrip->setVisible(false);
    addChild(_topStrip, kStripZOrder);
    if (Setting::getInstance()->isNightMode()) {
        _background->setColor(kNightBackground);
    }
}

void SceneVexel::initScore()
{
    _score = ScoreUI::create(engine::Size::ZERO);
    if (_score == nullptr) {
        engine::log::error(kTag, "could not make the score display");
        return;
    }
    _score->setPosition(uiHelper->center + engine::Vec2(0.0f, kScoreOffsetY));
    _score->updateColorScore(Setting::getInstance()->isNightMode());
    addChild(_score);
}

bool SceneVexel::loadSnapshot(bool tilesFirst)
{
    if (GameData::getInstance()->getUserData()->getSavedCurrentScore() < 1) {
        return false;
    }
    DataGameStorage* storage = DataGameStorage::getInstance();
    if (tilesFirst) {
        return storage->loadDataTileUpFromFile() && storage->loadDataBlockUIFromFile();
    }
    return storage->loadDataBlockUIFromFile() && storage->loadDataTileUpFromFile();
}

bool SceneVexel::initBoardUI()
{
    _board = BoardUI::create(engine::Size(BoardUI::kSide, BoardUI::kSide));
    if (_board == nullptr) {
        engine::log::error(kTag, "could not make the board");
        return false;
    }
    _board->setPosition(uiHelper->center);
    addChild(_board);
    if (loadSnapshot(true)) {
        _board->loadStateAllTiles(DataGameStorage::getInstance()->getTiles());
    }
    return true;
}

bool SceneVexel::initBlocks()
{
    _tray = ThreeBlockUI::create();
    if (_tray == nullptr) {
        engine::log::error(kTag, "could not make the tray");
        return false;
    }
    _tray->setPosition(uiHelper->center + engine::Vec2(0.0f, kTrayOffsetY));
    addChild(_tray);
    if (loadSnapshot(false)) {
        _tray->loadkStateAllBlocks(DataGameStorage::getInstance()->getBlocks());
        if (_score != nullptr) {
            _score->restoreScore(GameData::getInstance()->getUserData()->getSavedCurrentScore());
        }
        reportOffer(true);
    } else {
        _tray->resetUI();
        reportOffer(false);
        resetBlocksAnimation();
        AdmobUtility::getInstance()->setCountRewardedVideoShown(0);
    }
    return true;
}

void SceneVexel::initPause()
{
    _menu = MenuEx::create();
    if (_menu == nullptr) {
        engine::log::error(kTag, "could not make the button menu");
        return;
    }
    _menu->setPosition(engine::Vec2::ZERO);
    addChild(_menu, kMenuZOrder);
    const engine::Size& visible = uiHelper->visibleSize;
    const float y = visible.height / 2 + kScoreOffsetY;

    _btnPause = MenuItemSpriteEx::createWithSpriteFrameName(kFramePause, kFramePause);
    if (_btnPause != nullptr) {
        _btnPause->setCallback([this](engine::Ref* sender) { onBtnPause(sender); });
        _btnPause->setPosition(visible.width - kButtonInsetX, y);
        _btnPause->setExpandTouch(kButtonTouchMargin);
        _btnPause->setCascadeColorEnabled(true);
        _btnPause->setColor(kPauseTint);
        _menu->addChild(_btnPause);
    }
    _btnSnow = MenuItemSpriteEx::createWithSpriteFrameName(kFrameSnowOn, kFrameSnowOff);
    if (_btnSnow != nullptr) {
        _btnSnow->setCallback([this](engine::Ref* sender) { onBtnSnow(sender); });
        _btnSnow->setPosition(kButtonInsetX, y);
        _btnSnow->setCascadeColorEnabled(true);
        if (!Setting::getInstance()->isSnowOn()) {
            _btnSnow->setNormalImage(engine::Sprite::createWithSpriteFrameName(kFrameSnowOff));
        }
        _btnSnow->setColor(kSnowTint);
        _menu->addChild(_btnSnow);
    }
    if (_btnPause == nullptr || _btnSnow == nullptr) {
        engine::log::error(kTag, "the pause or snow button is missing its frames");
    }
}

void SceneVexel::initSnow()
{
    _snowLayer = LayerSnowFlake::create();
    if (_snowLayer == nullptr) {
        engine::log::error(kTag, "could not make the snow layer; playing without snow");
    } else {
        _snowLayer->setVisible(Setting::getInstance()->isSnowOn());
        _snowLayer->applyNightLook(Setting::getInstance()->isNightMode());
        addChild(_snowLayer, kSnowZOrder);
    }
    // Above the snow, so the flakes fall behind the banner's backdrop.
    _bottomStrip->setLocalZOrder(kSnowZOrder + 1);
    _topStrip->setLocalZOrder(kSnowZOrder + 1);
}

void SceneVexel::initShareLabel()
{
    const std::string link = GameConfig::getInstance()->getShareLink();
    const float room = uiHelper->visibleSize.width - 2.0f * kShareMargin;
    _shareLabel = engine::Label::createWithTTF("Download here: " + link, kFontShare, kShareFontSize,
                                               engine::Size::ZERO, engine::TextHAlignment::Center);
    if (_shareLabel == nullptr) {
        engine::log::error(kTag, "could not make the share line; screenshots go without it");
        return;
    }
    // The line, with a margin on either side, in the picture: on two lines when it is too wide
    // for one, and shrunk only when even the link alone is too wide.
    if (_shareLabel->getContentSize().width > room) {
        _shareLabel->setString("Download here:\n" + link);
    }
    const float width = _shareLabel->getContentSize().width;
    if (width > room) {
        _shareLabel->setScale(room / width);
    }
    _shareLabel->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    _shareLabel->setPosition(uiHelper->visibleSize.width / 2.0f, kShareMargin);
    _shareLabel->setColor(Setting::getInstance()->isNightMode() ? engine::Color3B::WHITE
                                                                : engine::Color3B::BLACK);
    _shareLabel->setVisible(false);
    addChild(_shareLabel);
}

engine::Color3B SceneVexel::backgroundColour(bool night) const
{
    return night ? kNightBackground : Setting::getInstance()->getConorRemoteConfig();
}

engine::Rect SceneVexel::getBoardRect() const
{
    const engine::Vec2 half(BoardUI::kSide / 2, BoardUI::kSide / 2);
    return engine::Rect(_board->getPosition() - half, engine::Size(BoardUI::kSide, BoardUI::kSide));
}

// ---- touches --------------------------------------------------------------------------------

bool SceneVexel::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    _moved = false;
    // While lines clear, the wave must end before the next drop starts another one; a game that
    // is over takes no more drops. A block still held (by another finger, or after a cancelled
    // touch) stays the one this touch moves: picking another would leave it lifted off its slot.
    if (_tray->getCurBlockSelected() == nullptr && _tray->canDetectBlock() && !isClearing() && !isGameOver) {
        const engine::Vec2 p = _tray->convertToNodeSpace(touch->getLocation());
        for (BlockUI* block : _tray->getBlockList()) {
            if (!block->getRectUI().containsPoint(p)) {
                continue;
            }
            _tray->setCurBlockSelected(block);
            // A block caught while it flies in follows the finger from now on.
            block->stopAllActionsByTag(kDealActionTag);
            block->setPosition(p.x, p.y + block->getDistanceEnd() + kLiftAboveFinger);
            block->zoomOutAnimation();
            if (Setting::getInstance()->getPlaySoundSelectBlock()) {
                SoundHelper::playEffect(kSoundSelectBlock);
            }
            break;
        }
    }
    if (BlockUI* current = _tray->getCurBlockSelected()) {
        _tray->arrangeOrderBlocksFollowBy(current);
    }
    return true;
}

void SceneVexel::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    if (touch->getLocation().distance(touch->getStartLocation()) >= kMinimumTravel) {
        _moved = true;
    }
    if (BlockUI* current = _tray->getCurBlockSelected()) {
        const engine::Vec2 p = _tray->convertToNodeSpace(touch->getLocation());
        current->setPosition(p.x, p.y + current->getDistanceEnd() + kLiftAboveFinger);
    }
}

void SceneVexel::onTouchEnded(engine::Touch*, engine::Event*)
{
    BlockUI* current = _tray->getCurBlockSelected();
    if (current == nullptr) {
        return;
    }
    const bool fits = isBlockAvailable(current);
    // A block still held from a cancelled touch cannot land in a game that is over or on a
    // wave that has not ended.
    if (fits && _moved && !isGameOver && !isClearing()) {
        SoundHelper::playEffect(kSoundAddBlock);
        for (TileUI* tile : current->getTileList()) {
            const BoardCell cell = cellOfTile(tile);
            const int index = BoardGrid::indexOf(cell);
            _board->ve1TileTaiViTri(index, tile->getPosInBoard(), current->getColor());
            _board->setAvailableAtIndex(index, false);
        }
        handleCalculatorScore(current);
        _tray->koXaiBlockNayNua(current);
        _tray->setCurBlockSelected(nullptr);
        if (_tray->getBlockList().empty()) {
            _tray->resetUI();
            SoundHelper::playEffect(kSoundNewThreeBlock);
            reportOffer(false);
        }
        if (!isPlayNext(false) && _clearingTiles.empty()) {
            delayShowPopupEndGame();
        }
        if (_tray->getBlockList().size() == ThreeBlockUI::kBlocksPerDeal) {
            resetBlocksAnimation();
        }
        // A kill or a crash loses at most this move. The board is saved as it will be once
        // the wave has ended, so saving now is saving after the clearing.
        saveDataGameOnLocal();
        return;
    }
    _tray->revertPositionAnimation();
    current->zoomInAnimation();
    _tray->setCurBlockSelected(nullptr);
    SoundHelper::playEffect(kSoundAddFail);
}

bool SceneVexel::isTileOutBoard(TileUI* tile)
{
    const engine::Vec2 q = convertToNodeSpace(tile->getProbePoint());
    return !getBoardRect().containsPoint(q);
}

bool SceneVexel::isTileAvailable(TileUI* tile)
{
    if (isTileOutBoard(tile)) {
        return false;
    }
    const engine::Vec2 q = tile->getProbePoint();
    const std::optional<BoardCell> cell = BoardGrid::cellAt(_board->convertToNodeSpace(q));
    if (!cell) {
        return false;
    }
    const int index = BoardGrid::indexOf(*cell);
    if (!_board->isAvailableAtIndex(index)) {
        return false;
    }
    TileUI* background = _board->getTileBackgroundList()[static_cast<size_t>(index)];
    if (!background->getWorldBoundingBox().containsPoint(q)) {
        return false;
    }
    tile->setPosInBoardTemp(background->getPosInBoard());
    return true;
}

bool SceneVexel::isBlockAvailable(BlockUI* block)
{
    // Let go while it still grows from its tray size (a flick), the block's tiles are drawn
    // closer together than the cells, and two of them may probe one cell. It lands as it would
    // lie at full size, so it is judged there; the zoom then goes on from where it was.
    const float shown = block->getScale();
    block->setScale(BlockUI::kZoomedOutScale);
    std::array<bool, BoardGrid::kCellCount> claimed{};
    bool fits = true;
    for (TileUI* tile : block->getTileList()) {
        if (!isTileAvailable(tile)) {
            fits = false;
            break;
        }
        // Rounding at a cell's edge could still map two tiles to one cell: one tile per cell.
        bool& cell = claimed[static_cast<size_t>(BoardGrid::indexOf(cellOfTile(tile)))];
        if (cell) {
            fits = false;
            break;
        }
        cell = true;
    }
    block->setScale(shown);
    return fits;
}

// ---- scoring and clearing -------------------------------------------------------------------

void SceneVexel::handleCalculatorScore(BlockUI* block)
{
    int lines = 0;
    _triggerTiles.clear();
    DropReport report;
    const BoardGrid& grid = _board->getGrid();
    for (const TileUI* tile : block->getTileList()) {
        report.cells.push_back(cellOfTile(tile));
    }
    // Rows and columns are each looked at once, from the first tile that lies on them.
    std::vector<int> rowsSeen;
    std::vector<int> columnsSeen;
    std::vector<int> rowsDone;
    std::vector<int> columnsDone;
    for (TileUI* tile : block->getTileList()) {
        const BoardCell cell = cellOfTile(tile);
        if (std::find(rowsSeen.begin(), rowsSeen.end(), cell.y) == rowsSeen.end()) {
            rowsSeen.push_back(cell.y);
            if (grid.isRowFull(cell.y)) {
                tile->setHasRowClear(true);
                ++lines;
                rowsDone.push_back(cell.y);
                appendOnce(_triggerTiles, tile);
            }
        }
        if (std::find(columnsSeen.begin(), columnsSeen.end(), cell.x) == columnsSeen.end()) {
            columnsSeen.push_back(cell.x);
            if (grid.isColumnFull(cell.x)) {
                tile->setHasColClear(true);
                ++lines;
                columnsDone.push_back(cell.x);
                appendOnce(_triggerTiles, tile);
            }
        }
    }
    const int points = block->getCountTileList() + 10 * lines * (lines + 1) / 2;
    _score->updateScore(points);
    if (_observer != nullptr) {
        report.block = {block->getBlockType(), block->getRotation(), block->getColor()};
        report.rows = rowsDone;
        report.columns = columnsDone;
        report.points = points;
        report.scoreAfter = _score->getScore();
        _observer->onDrop(report);
    }
    clearFullTile();
}

void SceneVexel::scheduleVanish(TileUI* tile, float delay)
{
    // A tile on a completed row and a completed column comes here twice: the later pass wins.
    tile->stopAllActions();
    tile->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay), tile->createHideAnimation()}));
    appendOnce(_clearingTiles, tile);
}

void SceneVexel::scheduleCell(const BoardCell& cell, float& delay)
{
    for (TileUI* tile : _board->getTileListInBoard()) {
        const BoardCell at = cellOfTile(tile);
        if (at.x == cell.x && at.y == cell.y) {
            scheduleVanish(tile, delay);
            delay += kWaveStep;
        }
    }
}

void SceneVexel::clearFullTile()
{
    _clearingTiles.clear();
    _clearedCount = 0;
    if (_triggerTiles.empty()) {
        return;
    }
    SoundHelper::playEffect(kSoundGetScore);
    for (TileUI* trigger : _triggerTiles) {
        _tray->setDetectBlock(false);
        const BoardCell cell = cellOfTile(trigger);
        if (trigger->getHasColClear() && cell.x >= 0 && cell.x < BoardGrid::kSide) {
            scheduleLine(cell.x, true);
        }
        if (trigger->getHasRowClear() && cell.y >= 0 && cell.y < BoardGrid::kSide) {
            scheduleLine(cell.y, false);
        }
    }
}

void SceneVexel::scheduleLine(int line, bool column)
{
    // The wave of a line starts on its cell of the diagonal and runs outward both ways, each way
    // with its own delays.
    const auto cellAt = [line, column](int k) { return column ? BoardCell{line, k} : BoardCell{k, line}; };
    float delay = 0.0f;
    for (int k = line; k < BoardGrid::kSide; ++k) {
        scheduleCell(cellAt(k), delay);
    }
    delay = 0.0f;
    for (int k = line - 1; k >= 0; --k) {
        scheduleCell(cellAt(k), delay);
    }
}

void SceneVexel::handlAfterEffectClearDone(TileUI*)
{
    ++_clearedCount;
    if (_clearedCount != static_cast<int>(_clearingTiles.size())) {
        return;
    }
    finishClearing();
}

void SceneVexel::finishClearing()
{
    // Borrowed storage: the end of every wave reuses it instead of growing a new list.
    std::vector<BoardCell> freed;
    freed.swap(_freedCellsScratch);
    freed.clear();
    for (TileUI* tile : _clearingTiles) {
        const BoardCell cell = cellOfTile(tile);
        _board->removeTileFormBoard(tile);
        _board->setAvailableAtIndex(BoardGrid::indexOf(cell), true);
        freed.push_back(cell);
    }
    _clearingTiles.clear();
    _triggerTiles.clear();
    _tray->setDetectBlock(true);
    if (_observer != nullptr) {
        _observer->onCleared(freed);
    }
    _freedCellsScratch.swap(freed);
    if (!isPlayNext(false)) {
        delayShowPopupEndGame();
    }
}

// ---- fit search, end of the game, dealing ---------------------------------------------------

bool SceneVexel::isPlayNext(bool keep)
{
    const engine::Vec2 halfCell(BoardGrid::kCellSize / 2, BoardGrid::kCellSize / 2);
    const std::vector<TileUI*>& backgrounds = _board->getTileBackgroundList();
    for (BlockUI* block : _tray->getBlockList()) {
        TileUI* first = block->getTileAtIndex(0);
        if (first == nullptr) {
            continue;
        }
        const engine::Vec2 remembered = block->getPosition();
        // Every probe, the first included, is taken at full size: at the tray scale the first
        // tile's offset is shrunk and the first probe would land on some other placement, never
        // testing the one where the block's far corner lies on cell 0.
        block->setScale(BlockUI::kZoomedOutScale);
        for (TileUI* background : backgrounds) {
            const engine::Vec2 target = background->getWorldBoundingBox().origin + halfCell;
            const engine::Vec2 f = first->getWorldBoundingBox().origin + halfCell;
            const engine::Vec2 blockInWorld = _tray->convertToWorldSpace(block->getPosition());
            block->setPosition(_tray->convertToNodeSpace(target + (f - blockInWorld)));
            block->setScale(BlockUI::kZoomedOutScale);
            if (isBlockAvailable(block)) {
                if (!keep) {
                    block->setPosition(remembered);
                    block->setScale(BlockUI::kZoomedInScale);
                }
                return true;
            }
        }
        if (!keep) {
            block->setPosition(remembered);
            block->setScale(BlockUI::kZoomedInScale);
        }
    }
    return false;
}

void SceneVexel::delayShowPopupEndGame()
{
    _bottomStrip->setVisible(false);
    showSnow(false);
    isGameOver = true;
    engine::log::info(kTag, "hhh game over: no block on offer fits the board, score %i", _score->getScore());
    if (_observer != nullptr) {
        _observer->onGameOver(offeredBlocks());
    }
    engine::Action* show = engine::Sequence::create(
        {engine::DelayTime::create(kEndGameDelay), engine::CallFunc::create([this] { showPopupEndGame(); })});
    show->setTag(kEndGameActionTag);
    runAction(show);
    AdmobUtility* ads = AdmobUtility::getInstance();
    if (Setting::getInstance()->getKeepHideBanana()) {
        ads->hideAdmobBaner();
        return;
    }
    const bool bannerBack = ads->checkToUnbeAdmob();
    _topStrip->setVisible(bannerBack);
    if (bannerBack) {
        ads->moveBannerToTop();
        ads->showAdmobBaner();
    } else {
        ads->hideAdmobBaner();
    }
}

void SceneVexel::resetBlocksAnimation()
{
    _tray->setDetectBlock(false);
    setVisible(true);
    const std::vector<BlockUI*>& blocks = _tray->getBlockList();
    const float offscreen = uiHelper->visibleSize.width / 2 + kDealOffsetX;
    for (size_t i = 0; i < blocks.size(); ++i) {
        BlockUI* block = blocks[i];
        const engine::Vec2 home = block->getMyInitDraggingPos();
        block->stopAllActions();
        block->setScale(BlockUI::kZoomedInScale);
        block->setPosition(home + engine::Vec2(offscreen, 0.0f));
        auto* fly = engine::Spawn::create(
            {engine::EaseExponentialOut::create(engine::MoveTo::create(kDealDuration, home)),
             engine::FadeTo::create(kDealDuration, 255)});
        auto* arrived = engine::CallFunc::create([this, i] {
            if (i + 1 == _tray->getBlockList().size()) {
                _tray->setDetectBlock(true);
            }
        });
        engine::Action* deal = engine::Sequence::create(
            {engine::DelayTime::create(kDealDelayStep * static_cast<float>(i)), fly, arrived});
        deal->setTag(kDealActionTag);
        block->runAction(deal);
    }
}

void SceneVexel::freeTileToContinue()
{
    isGameOver = false;
    const std::vector<TileUI*>& tiles = _board->getTileListInBoard();
    const int count = static_cast<int>(tiles.size());
    const int half = count / 2;
    // Single precision, as the draw has always been made: the product may round up to the count.
    const float draw =
        static_cast<float>(engine::random::nextC()) / 2147483648.0f * static_cast<float>(count);
    const int s = static_cast<int>(draw);
    const int first = s - half > 0 ? s - half : s;
    std::vector<TileUI*> chosen;
    for (int i = first; i < first + half && i < count; ++i) {
        chosen.push_back(tiles[static_cast<size_t>(i)]);
    }
    std::vector<BoardCell> freed;
    for (TileUI* tile : chosen) {
        const BoardCell cell = cellOfTile(tile);
        _board->setAvailableAtIndex(BoardGrid::indexOf(cell), true);
        freed.push_back(cell);
    }
    for (TileUI* tile : chosen) {
        tile->stopAllActions();
        _board->removeTileFormBoard(tile);
    }
    engine::log::info(kTag, "hhh continue: %i of %i tiles freed from arrival %i", half, count, first);
    SoundHelper::playBackground();

    _bottomStrip->setVisible(true);
    // The banner goes back to the bottom: its backdrop at the top, shown at the end of the game,
    // would otherwise stay over the buttons.
    _topStrip->setVisible(false);
    AdmobUtility* ads = AdmobUtility::getInstance();
    ads->showAdmobBaner();
    ads->sendNewRequestBannerAdmob();
    ads->moveBannerToBottom();
    Setting* setting = Setting::getInstance();
    if (setting->getShowSnowAfterContinue()) {
        showSnow(setting->isSnowOn());
    }
    if (_observer != nullptr) {
        _observer->onContinue(freed);
    }
}

void SceneVexel::freeAllTile()
{
    const std::vector<TileUI*> tiles = _board->getTileListInBoard();
    for (TileUI* tile : tiles) {
        _board->setAvailableAtIndex(BoardGrid::indexOf(cellOfTile(tile)), true);
    }
    for (TileUI* tile : tiles) {
        tile->stopAllActions();
        _board->removeTileFormBoard(tile);
    }
    SoundHelper::playBackground();
}

void SceneVexel::forgetClearing()
{
    // Tiles of a wave still running stay where they are: they are freed with the rest below, and
    // their vanishing must no longer count towards the end of a wave.
    _clearingTiles.clear();
    _triggerTiles.clear();
    _clearedCount = 0;
}

void SceneVexel::resetThreeBlock(engine::Ref*)
{
    forgetClearing();
    freeTileToContinue();
    _tray->resetUI();
    reportOffer(false);
    if (!isPlayNext(false)) {
        delayShowPopupEndGame();
    }
    if (_tray->getBlockList().size() == ThreeBlockUI::kBlocksPerDeal) {
        resetBlocksAnimation();
    }
}

void SceneVexel::handlEventRestartGame(engine::Ref*)
{
    // The end of the game being replaced must not open over the new one (a replay from the pause
    // popup while the end-game popup waits behind it).
    stopAllActionsByTag(kEndGameActionTag);
    if (dropWaitingPopups<PopupEndGame>() > 0) {
        engine::log::info(kTag, "hhh restart: the end-game popup that was waiting is dropped");
    }
    AdmobUtility* ads = AdmobUtility::getInstance();
    ads->setCountRewardedVideoShown(0);
    forgetClearing();
    _topStrip->setVisible(false);
    _bottomStrip->setVisible(true);
    selfShowSnow();
    // Still over at this point, so the banner stays down when a finished game restarts; a
    // restart during play shows it.
    ads->showAdmobBaner();
    freeAllTile();
    if (_observer != nullptr) {
        _observer->onRestart();
    }
    _tray->resetUI();
    reportOffer(false);
    resetBlocksAnimation();
    _score->autoUpdateHighScore();
    _score->setScore(0);
    _score->updateScore(0);
    // A score of 0 is no game to restore, whatever board the files hold: it may reach the disk
    // before the new game's first save.
    GameData::getInstance()->getUserData()->saveCurrentScore();
    isGameOver = false;
}

void SceneVexel::checkRestartGameIfGameOver()
{
    if (isGameOver) {
        handlEventRestartGame(nullptr);
    }
    resetSnow();
    selfShowSnow();
    SoundHelper::playBackground();
}

void SceneVexel::goMenu(engine::Ref*)
{
    if (isGameOver) {
        DataGameStorage::getInstance()->clearLocal();
    } else {
        saveDataGameOnLocal();
    }
    // The popup manager draws above every scene: a popup this scene queued (the end of a game
    // whose last wave ran out behind the pause popup) would open over the menu and act on a game
    // that is no longer on screen. A game that ends while the scene fades out is not shown
    // either; the scene requested again restarts it, as after any game over.
    _leaving = true;
    stopAllActionsByTag(kEndGameActionTag);
    const int dropped = dropWaitingPopups<PopupEndGame>() + dropWaitingPopups<PopupPause>();
    if (dropped > 0) {
        engine::log::info(kTag, "hhh leaving for the menu: %i waiting popup(s) of the game dropped", dropped);
    }
    prepareToChangeScene(SceneIDMenu, 0, true);
}

void SceneVexel::resumeGame(engine::Ref*)
{
    selfShowSnow();
}

// ---- saving, night mode ---------------------------------------------------------------------

bool SceneVexel::saveDataGameOnLocal()
{
    if (isGameOver) {
        return true;
    }
    // Tiles of a wave still running are as good as gone: saving them would bring back full lines
    // that no drop can clear any more. Blocks, tiles and score are committed as one.
    return DataGameStorage::getInstance()->saveGameInProgress(_tray->getDataBlockUIs(),
                                                              _board->getDataTitleUps(_clearingTiles),
                                                              *GameData::getInstance()->getUserData());
}

void SceneVexel::updateStatusBackground()
{
    applyNightMode(Setting::getInstance()->isNightMode());
}

void SceneVexel::changeMode(engine::Ref* object)
{
    const auto* boxed = dynamic_cast<engine::Bool*>(object);
    if (boxed == nullptr) {
        engine::log::warn(kTag, "evt_Change_Mode without its boolean; night mode left as it is");
        return;
    }
    applyNightMode(boxed->getValue());
}

void SceneVexel::applyNightMode(bool night)
{
    if (_background != nullptr) {
        _background->setColor(backgroundColour(night));
    }
    if (_score != nullptr) {
        _score->updateColorScore(night);
    }
    if (_snowLayer != nullptr) {
        _snowLayer->applyNightLook(night);
    }
    // The share line and the board's tiles follow the stored setting, not the value carried.
    if (_shareLabel != nullptr) {
        _shareLabel->setColor(Setting::getInstance()->isNightMode() ? engine::Color3B::WHITE
                                                                    : engine::Color3B::BLACK);
    }
    if (_board != nullptr) {
        _board->updateBackgroundWithNight();
    }
}

void SceneVexel::updateBackgroundDayModeLoaded(float)
{
    if (!Setting::getInstance()->getAlreadySaveBackgroundDayMode()) {
        return;
    }
    unschedule("updateBackgroundDayModeLoaded");
    _board->updateBackgroundWithNight();
}

void SceneVexel::updateCheckBannerLoaded(float)
{
    if (!Setting::getInstance()->getSnowLieOnBanner()) {
        SnowFlake::gloGroundFlor = 0;
        return;
    }
    AdmobUtility* ads = AdmobUtility::getInstance();
    if (ads->isBannerRecivedAndShow()) {
        // A strip higher than the room under the tray would hide the lowest tiles on offer.
        const float height = std::min(ads->getScreenRateGame() * kStripHeight, getRoomBelowTray());
        _bottomStrip->setContentSize(engine::Size(uiHelper->visibleSize.width, height));
        _bottomStrip->setVisible(true);
        SnowFlake::gloGroundFlor = static_cast<int>(height);
    } else {
        _bottomStrip->setVisible(false);
        SnowFlake::gloGroundFlor = 0;
    }
}

float SceneVexel::getRoomBelowTray() const
{
    // Five tiles upright, half of them below the block's centre, which rests on the tray's line.
    const float lowestReach = 2.5f * BoardGrid::kCellSize * BlockUI::kZoomedInScale;
    return _tray->getPositionY() - lowestReach;
}

// ---- buttons, popups, snow ------------------------------------------------------------------

void SceneVexel::onBtnPause(engine::Ref*)
{
    showSnow(false);
    SoundHelper::playEffect(kSoundButtonClick);
    if (PopupPause* popup = PopupPause::create(kPopupSize)) {
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    } else {
        engine::log::error(kTag, "could not make the pause popup");
    }
    SoundHelper::stopBackground();
}

void SceneVexel::onBtnSnow(engine::Ref*)
{
    Setting* setting = Setting::getInstance();
    setting->setSnowOn(!setting->isSnowOn());
    const bool on = setting->isSnowOn();
    showSnow(on);
    if (_btnSnow != nullptr) {
        _btnSnow->setNormalImage(
            engine::Sprite::createWithSpriteFrameName(on ? kFrameSnowOn : kFrameSnowOff));
    }
}

void SceneVexel::showPopupEndGame()
{
    if (_leaving) {
        // Over while the scene fades out for the menu: discarded as goMenu discards a finished
        // game, and restarted when the scene is requested again.
        engine::log::info(kTag, "hhh the game ended while leaving for the menu: no end-game popup");
        DataGameStorage::getInstance()->clearLocal();
        return;
    }
    // What the finished game freed stays resident in the heap unless it is handed back; over
    // the games of a long session it would only pile up.
    const int64_t before = engine::heap::residentKiB();
    if (engine::heap::releaseFreePages()) {
        engine::log::debug(kTag, "game over: %" PRId64 " KiB of freed heap returned to the system",
                           before - engine::heap::residentKiB());
    }
    if (PopupEndGame* popup = PopupEndGame::create(kPopupSize)) {
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    } else {
        // Without the panel the finished game must still not come back at the next launch.
        engine::log::error(kTag, "could not make the end-game popup");
        DataGameStorage::getInstance()->clearLocal();
    }
    SoundHelper::playEffect(kSoundEndGame);
}

void SceneVexel::showSnow(bool visible)
{
    if (_snowLayer != nullptr) {
        _snowLayer->setVisible(visible);
    }
}

void SceneVexel::selfShowSnow()
{
    if (_snowLayer != nullptr) {
        _snowLayer->selfShow();
    }
}

void SceneVexel::resetSnow()
{
    if (_snowLayer != nullptr) {
        _snowLayer->resetSnowFlake();
    }
}

// ---- screenshot -----------------------------------------------------------------------------

void SceneVexel::screenShot(engine::Ref*)
{
    if (_shareLabel != nullptr) {
        _shareLabel->setVisible(true);
    }
    _tray->setVisible(false);
    const engine::Size size = getContentSize();
    engine::RenderTexture* capture =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    bool saved = false;
    if (capture != nullptr) {
        capture->retain();
        capture->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
        capture->draw(this);
        saved = capture->end() && capture->saveToFile(kScreenShotFile, false);
        capture->release();
    }
    _tray->setVisible(true);
    if (!saved) {
        // No share will start, so no host will ever say it is over: the buttons come back now.
        engine::log::error(kTag, "the screenshot %s could not be saved; nothing is shared", kScreenShotFile);
        PopupEndGame::unblockGameOverOnLivePopup();
    }

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    if (_afterDrawListener != nullptr) {
        // A second press before the first share went out: one share of the newer image.
        dispatcher->removeEventListener(_afterDrawListener);
    }
    _afterDrawListener = dispatcher->addCustomEventListener(
        engine::EventDispatcher::kEventAfterDraw, [this, saved](engine::EventCustom*) {
            engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_afterDrawListener);
            _afterDrawListener = nullptr;
            if (saved) {
                shareScreenShot();
            }
            if (_shareLabel != nullptr) {
                _shareLabel->setVisible(false);
            }
        });
}

void SceneVexel::shareScreenShot()
{
    if (!Utility::shareContent(engine::FileUtils::getInstance()->getWritablePath() + kScreenShotFile)) {
        engine::log::warn(kTag, "the host cannot share the screenshot; the end-game buttons are back");
        PopupEndGame::unblockGameOverOnLivePopup();
    }
}

std::vector<OfferedBlock> SceneVexel::offeredBlocks() const
{
    std::vector<OfferedBlock> blocks;
    for (const BlockUI* block : _tray->getBlockList()) {
        blocks.push_back({block->getBlockType(), block->getRotation(), block->getColor()});
    }
    return blocks;
}

void SceneVexel::setPlayObserver(GamePlayObserver* observer)
{
    _observer = observer;
    if (_observer != nullptr && _tray != nullptr) {
        _observer->onOffer(offeredBlocks(), _offerRestored);
        // A restored game that had no move left ended before anyone watched.
        if (isGameOver) {
            _observer->onGameOver(offeredBlocks());
        }
    }
}

void SceneVexel::reportOffer(bool restored)
{
    _offerRestored = restored;
    if (_observer != nullptr) {
        _observer->onOffer(offeredBlocks(), restored);
    }
}
