/*
 * Builds the game's main scene and joins its pieces: touches, buttons and notifications arrive
 * here and are passed to the object that does the work. initUI makes the background, score, board
 * and tray in that order; makeParts then creates the pieces, which hold references to them and to
 * each other. A drop goes through _drop, the end of a wave comes back through
 * handlAfterEffectClearDone, and both a finished wave and a restored game are tested for a
 * remaining move. The static isGameOver is handed to the pieces that depend on it.
 */
#include "gameplay/SceneVexel.h"

#include "gameplay/BannerAndSnow.h"
#include "gameplay/BlockDrop.h"
#include "gameplay/BlockPlacement.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/ClearingWave.h"
#include "gameplay/GameEnding.h"
#include "gameplay/GameSave.h"
#include "gameplay/PlacementHint.h"
#include "gameplay/PlayReport.h"
#include "gameplay/PointsFloat.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ScreenShotShare.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "gameplay/TrayDeal.h"
#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/ManagerAll.h"
#include "shell/SoundHelper.h"
#include "shell/UIHelper.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kTag = "game";
constexpr const char* kSoundButtonClick = "Sounds/button_click.mp3";
constexpr engine::Color3B kPauseTint{125, 143, 208};
constexpr engine::Color3B kSnowTint{224, 100, 89};
constexpr const char* kFramePause = "pause_btn.png";
constexpr const char* kFrameSnowOn = "snowon.png";
constexpr const char* kFrameSnowOff = "snowoff.png";
const engine::Size kPopupSize{975.0f, 975.0f};
constexpr engine::Color3B kNightBackground{15, 15, 15};

// The tile getters return references, so before the wave exists they need an empty list that
// outlives the call.
const std::vector<TileUI*> kNoTiles;

} // namespace

// Static, so it outlives a scene: initUI has to set it back to false for each new one.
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
    // A newer scene may have registered itself already; destroying the old one must not clear that
    // pointer.
    if (ManagerAll::sceneVexel == this) {
        ManagerAll::sceneVexel = nullptr;
    }
    // The registered callbacks capture this, so none may stay behind once the scene is gone.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SceneVexel::init()
{
    if (!SceneInterface::init()) {
        return false;
    }
    closeLoadingPanel();
    return initUI();
}

void SceneVexel::onEnter()
{
    SceneInterface::onEnter();
    if (_ending != nullptr) {
        _ending->arrive();
    }
    // init runs once but a kept scene can be entered again, so the night look is read from the
    // setting at each entry.
    updateStatusBackground();
}

void SceneVexel::registerObserverEvent()
{
    registerObserver(events::kResumeGame, [this](engine::Ref* object) { resumeGame(object); });
    registerObserver(events::kGoMenu, [this](engine::Ref* object) { goMenu(object); });
    registerObserver(events::kChangeMode, [this](engine::Ref* object) { changeMode(object); });
    registerObserver(events::kReplayGame, [this](engine::Ref* object) { handlEventRestartGame(object); });
    registerObserver(events::kScreenShot, [this](engine::Ref* object) { screenShot(object); });
    registerObserver(events::kResetThreeBlock, [this](engine::Ref* object) { resetThreeBlock(object); });
}

bool SceneVexel::initUI()
{
    _touchListener = engine::EventListenerTouchOneByOne::create();
    if (_touchListener == nullptr) {
        engine::log::error(kTag, "could not make the touch listener");
        return false;
    }
    // Lets other listeners have the touch as well, since this one accepts every touch, on a block
    // or not.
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

    // Parent of the background and the board, the parts that change seldom; what changes often is
    // added to the scene itself.
    _still = engine::Node::create();
    if (_still == nullptr) {
        engine::log::error(kTag, "could not make the still layer");
        return false;
    }
    _still->setKeepsStillPicture(true);
    addChild(_still);
    // The order matters and stops at the first failure: initBackground makes _cover, and
    // initBlocks calls makeParts, which dereferences the cover, the score and the board.
    if (!initBackground() || !initScore() || !initBoardUI() || !initBlocks()) {
        return false;
    }
    initPause();
    _cover->showBanner();
    _cover->makeSnow();
    // Set only now that the pieces exist, because whoever finds the scene through this pointer may
    // call methods that forward to them without a null test.
    ManagerAll::sceneVexel = this;
    // Comes before the test for a move below, so that nothing the end of a game does to the flag
    // is overwritten.
    isGameOver = false;
    _share = std::make_unique<ScreenShotShare>(*this, *_tray);
    _share->makeShareLabel(uiHelper->visibleSize.width);
    raiseLayout();
    // A game saved during its last wave, or with nothing left on offer, may have no move: it
    // ends as after a drop instead of waiting for one that can never come.
    if (_report->isOfferRestored() && !isPlayNext(false)) {
        delayShowPopupEndGame();
    }

    schedule([this](float dt) { updateCheckBannerLoaded(dt); }, 1.0f, "updateCheckBannerLoaded");
    // Polls every two seconds until the setting says that the day background is saved; when it
    // already is, no timer is needed.
    if (!Setting::getInstance()->getAlreadySaveBackgroundDayMode()) {
        schedule([this](float dt) { updateBackgroundDayModeLoaded(dt); }, 2.0f,
                 "updateBackgroundDayModeLoaded");
    }
    SoundHelper::playBackground();
    return true;
}

bool SceneVexel::initBackground()
{
    const engine::Size& visible = uiHelper->visibleSize;
    // The day colour even at night: the strips start with it, and applyNightMode, which runs on
    // entering the scene, gives them the look of the mode.
    const engine::Color3B remote = backgroundColour(false);
    _background = engine::LayerColor::create(engine::Color4B(remote, 255), visible.width, visible.height);
    if (_background == nullptr) {
        engine::log::error(kTag, "could not make the background layer");
        return false;
    }
    _still->addChild(_background);
    if (Setting::getInstance()->isNightMode()) {
        _background->setColor(kNightBackground);
    }
    _cover = std::make_unique<BannerAndSnow>(*this, visible);
    return _cover->makeStrips(remote);
}

bool SceneVexel::initScore()
{
    _score = ScoreUI::create(engine::Size::ZERO);
    if (_score == nullptr) {
        engine::log::error(kTag, "could not make the score display");
        return false;
    }
    _score->setPosition(uiHelper->center + engine::Vec2(0.0f, kScoreOffsetY));
    _score->updateColorScore(Setting::getInstance()->isNightMode());
    // Live, beside the picture: the score changes with every drop that scores.
    addChild(_score);
    return true;
}

bool SceneVexel::initBoardUI()
{
    _board = BoardUI::create(engine::Size(BoardUI::kSide, BoardUI::kSide));
    if (_board == nullptr) {
        engine::log::error(kTag, "could not make the board");
        return false;
    }
    _board->setPosition(uiHelper->center);
    _still->addChild(_board);
    // Only the tiles come back here. The blocks need the tray and the score, so initBlocks
    // restores them after a check of its own.
    if (GameSave::loadSnapshot(true)) {
        GameSave::restoreTiles(*_board);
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
    // Live, beside the picture: a block picked up changes the tray in every frame of its drag.
    addChild(_tray);
    // makeParts binds a reference to the score, so a missing one has to stop the build here.
    if (_score == nullptr) {
        return false;
    }
    // Has to come before either branch below: they use the report, the deal and the ending.
    makeParts();
    if (GameSave::loadSnapshot(false)) {
        GameSave::restoreBlocks(*_tray, _score);
        // Reported after the blocks are back, since the report reads the offer from the tray.
        _report->offer(true);
    } else {
        _deal->dealNewSet();
        _deal->flyIn();
        // Belongs to a new game only; a restored one does not get its continues renewed here.
        _ending->allowContinuesAgain();
    }
    return true;
}

// Creates the pieces in the order of their dependencies: the report before the deal, the wave and
// the placement before the ending, and the ending and the save before the drop, each taking
// references to those made earlier. Reordering these lines would dereference an empty pointer.
void SceneVexel::makeParts()
{
    const bool night = Setting::getInstance()->isNightMode();
    _points = PointsFloat::create();
    // The one optional piece here: without its font it stays nullptr, and it is passed to the drop
    // as a pointer rather than a reference.
    if (_points != nullptr) {
        _points->applyNightLook(night);
        _board->addChild(_points, BoardUI::kTextZOrder);
    }
    _report = std::make_unique<PlayReport>(*_tray);
    _wave = std::make_unique<ClearingWave>(*_board, *_tray);
    _placement = std::make_unique<BlockPlacement>(*this, *_board, *_tray);
    _deal = std::make_unique<TrayDeal>(*this, *_tray, *_report, uiHelper->visibleSize.width);
    _save = std::make_unique<GameSave>(*_board, *_tray, *_wave, isGameOver);
    _ending = std::make_unique<GameEnding>(
        GameEnding::Parts{*this, *_board, *_tray, *_score, *_cover, *_wave, *_placement, *_deal, *_report},
        isGameOver);
    _drop = std::make_unique<BlockDrop>(BlockDrop::Parts{*_board, *_tray, *_score, *_placement, *_wave,
                                                         *_deal, *_report, *_ending, *_save, _points},
                                        isGameOver);
    _hint = std::make_unique<PlacementHint>(PlacementHint::Parts{*_placement, *_tray, *_wave, *_board},
                                            isGameOver);
    _hint->makeMessage(night);
}

void SceneVexel::initPause()
{
    _menu = MenuEx::create();
    if (_menu == nullptr) {
        engine::log::error(kTag, "could not make the button menu");
        return;
    }
    // With the menu at the origin, the buttons' positions below are measured from the corner of
    // the screen.
    _menu->setPosition(engine::Vec2::ZERO);
    addChild(_menu, kMenuZOrder);
    const engine::Size& visible = uiHelper->visibleSize;
    // Level with the score, which is placed by the same offset from the centre.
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
        // The button is made with the "on" picture as its normal one, so a stored "off" has to
        // replace it.
        if (!Setting::getInstance()->isSnowOn()) {
            _btnSnow->setNormalImage(engine::Sprite::createWithSpriteFrameName(kFrameSnowOff));
        }
        _btnSnow->setColor(kSnowTint);
        _menu->addChild(_btnSnow);
    }
    // A missing button is logged but does not stop the scene; raiseLayout and onBtnSnow test for
    // it.
    if (_btnPause == nullptr || _btnSnow == nullptr) {
        engine::log::error(kTag, "the pause or snow button is missing its frames");
    }
}

// Shifts the laid-out nodes up by one common amount. It adds to the present positions, so a second
// call would raise them twice; it has to run after all of them are placed.
void SceneVexel::raiseLayout()
{
    const engine::Vec2 raise(0.0f, kLayoutRaise);
    // The element type is spelled out because the pointers are of different classes with Node as
    // their common base.
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{_btnPause, _board, _btnSnow, _tray, _score}) {
        if (node != nullptr) {
            node->setPosition(node->getPosition() + raise);
        }
    }
}

engine::Color3B SceneVexel::backgroundColour(bool night) const
{
    return night ? kNightBackground : Setting::getInstance()->getConorRemoteConfig();
}

engine::Rect SceneVexel::getBoardRect() const
{
    return _placement->boardRect();
}

// ---- touches and the drop -------------------------------------------------------------------

bool SceneVexel::onTouchBegan(engine::Touch* touch, engine::Event*)
{
    _drop->touchBegan(*touch);
    // Accepts the touch whether or not it picked up a block.
    return true;
}

void SceneVexel::onTouchMoved(engine::Touch* touch, engine::Event*)
{
    _drop->touchMoved(*touch);
}

void SceneVexel::onTouchEnded(engine::Touch*, engine::Event*)
{
    _drop->touchEnded();
}

bool SceneVexel::isTileOutBoard(TileUI* tile)
{
    // This and the next two tests dereference their argument, so a caller must not pass nullptr.
    return _placement->isTileOutBoard(*tile);
}

bool SceneVexel::isTileAvailable(TileUI* tile)
{
    return _placement->isTileAvailable(*tile);
}

bool SceneVexel::isBlockAvailable(BlockUI* block)
{
    return _placement->isBlockAvailable(*block);
}

bool SceneVexel::isPlayNext(bool keep)
{
    return _placement->isPlayNext(keep);
}

// ---- scoring and the wave -------------------------------------------------------------------

void SceneVexel::handleCalculatorScore(BlockUI* block)
{
    _drop->scoreDrop(*block);
}

void SceneVexel::clearFullTile()
{
    _wave->clearFullTile();
}

void SceneVexel::handlAfterEffectClearDone(TileUI*)
{
    // Called for one tile at a time; the wave keeps the count, and finishClearing runs only when
    // countVanished says so.
    if (_wave->countVanished()) {
        finishClearing();
    }
}

void SceneVexel::finishClearing()
{
    // The wave is finished before the test for a move, so that the cells it freed can count. It
    // also lets the watcher hear of the cleared cells before a possible end of the game.
    _report->cleared(_wave->finish());
    if (!isPlayNext(false)) {
        delayShowPopupEndGame();
    }
}

const std::vector<TileUI*>& SceneVexel::getClearingTiles() const
{
    // The wave is made late in the build, so these getters have to answer before it exists.
    return _wave != nullptr ? _wave->getClearingTiles() : kNoTiles;
}

const std::vector<TileUI*>& SceneVexel::getTriggerTiles() const
{
    return _wave != nullptr ? _wave->getTriggerTiles() : kNoTiles;
}

bool SceneVexel::isClearing() const
{
    return _wave != nullptr && _wave->isClearing();
}

// ---- the end of a game, continue, restart, dealing ------------------------------------------

void SceneVexel::delayShowPopupEndGame()
{
    _ending->endGame();
}

void SceneVexel::resetBlocksAnimation()
{
    _deal->flyIn();
}

void SceneVexel::freeTileToContinue()
{
    _ending->freeTileToContinue();
}

void SceneVexel::freeAllTile()
{
    _ending->freeAllTile();
}

void SceneVexel::resetThreeBlock(engine::Ref*)
{
    // Despite its name the event continues a game; the object it carries is not used.
    _ending->continueGame();
}

void SceneVexel::handlEventRestartGame(engine::Ref*)
{
    _ending->restart();
}

void SceneVexel::checkRestartGameIfGameOver()
{
    _ending->checkRestartGameIfGameOver();
}

void SceneVexel::goMenu(engine::Ref*)
{
    // A finished game must not come back from its snapshot, so that is thrown away, while a
    // running one is saved. Both happen before the ending is told to leave.
    if (isGameOver) {
        GameSave::discard();
    } else if (_save != nullptr) {
        // Handed over, not waited for: a failure is logged by the writer, the kept scene still
        // holds the game, and the host's next save request tries again.
        _save->handOver();
    }
    _ending->leave();
    prepareToChangeScene(SceneIDMenu, 0, true);
}

void SceneVexel::resumeGame(engine::Ref*)
{
    // Counterpart of onBtnPause, which hid the snow while the popup was up.
    _cover->selfShowSnow();
}

// ---- saving, night mode, the banner ---------------------------------------------------------

bool SceneVexel::saveDataGameOnLocal()
{
    // False also before the pieces are made: there is no game to save yet.
    return _save != nullptr && _save->save();
}

void SceneVexel::updateStatusBackground()
{
    applyNightMode(Setting::getInstance()->isNightMode());
}

void SceneVexel::changeMode(engine::Ref* object)
{
    // Gives nullptr for a missing object as well as for one of another type, so one test covers
    // both.
    const auto* boxed = dynamic_cast<engine::Bool*>(object);
    if (boxed == nullptr) {
        engine::log::warn(kTag, "%s without its boolean; night mode left as it is", events::kChangeMode);
        return;
    }
    applyNightMode(boxed->getValue());
}

// Gives each piece the night or day look. The null tests allow for a call on a scene that is only
// partly built, and for the points float, which may be missing in a complete one.
void SceneVexel::applyNightMode(bool night)
{
    if (_background != nullptr) {
        _background->setColor(backgroundColour(night));
    }
    if (_score != nullptr) {
        _score->updateColorScore(night);
    }
    if (_cover != nullptr) {
        _cover->applyNightLook(night);
    }
    // The share line and the board's tiles follow the stored setting, not the value carried.
    if (_share != nullptr) {
        _share->applyNightLook();
    }
    if (_board != nullptr) {
        _board->updateBackgroundWithNight();
    }
    if (_points != nullptr) {
        _points->applyNightLook(night);
    }
    if (_hint != nullptr) {
        _hint->applyNightLook(night);
    }
}

void SceneVexel::updateBackgroundDayModeLoaded(float)
{
    // Runs on the timer and does nothing until the setting reports the saved background; then it
    // stops its own timer, by the name it was scheduled under, and redraws the board once.
    if (!Setting::getInstance()->getAlreadySaveBackgroundDayMode()) {
        return;
    }
    unschedule("updateBackgroundDayModeLoaded");
    _board->updateBackgroundWithNight();
}

void SceneVexel::updateCheckBannerLoaded(float)
{
    // Runs once a second and works out the room afresh each time, so the banner is measured
    // against the tray where it stands now, after raiseLayout.
    _cover->followBanner(getRoomBelowTray());
}

float SceneVexel::getRoomBelowTray() const
{
    // Five tiles upright, half of them below the block's centre, which rests on the tray's line.
    const float lowestReach = 2.5f * BoardGrid::kCellSize * BlockUI::kZoomedInScale;
    // With a zoomed cell of 100 units and the tray at height 400, the lowest tile reaches 400 -
    // 250 = 150, which is the room left. The tray is a direct child of the scene, so its height
    // needs no conversion.
    return _tray->getPositionY() - lowestReach;
}

engine::LayerColor* SceneVexel::getBottomStrip() const
{
    return _cover != nullptr ? _cover->getBottomStrip() : nullptr;
}

engine::LayerColor* SceneVexel::getTopStrip() const
{
    return _cover != nullptr ? _cover->getTopStrip() : nullptr;
}

LayerSnowFlake* SceneVexel::getSnowLayer() const
{
    return _cover != nullptr ? _cover->getSnowLayer() : nullptr;
}

// ---- buttons, the screenshot, the watcher ---------------------------------------------------

void SceneVexel::onBtnPause(engine::Ref*)
{
    // Hides the snow without touching the stored setting, unlike the snow button.
    _cover->showSnow(false);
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
    // Read back after the change, so the snow and the button's picture follow what the setting now
    // holds.
    const bool on = setting->isSnowOn();
    _cover->showSnow(on);
    if (_btnSnow != nullptr) {
        // Replaces only the normal picture; the pressed one stays as it was made.
        _btnSnow->setNormalImage(
            engine::Sprite::createWithSpriteFrameName(on ? kFrameSnowOn : kFrameSnowOff));
    }
}

bool SceneVexel::showPlacementHint()
{
    // True also when no block fits: the request was answered, and only a refusal counts as no
    // hint.
    return _hint != nullptr && _hint->show() != PlacementHint::Answer::Refused;
}

HaloLabel* SceneVexel::getHintMessage() const
{
    return _hint != nullptr ? _hint->getMessage() : nullptr;
}

void SceneVexel::screenShot(engine::Ref*)
{
    _share->screenShot();
}

engine::Label* SceneVexel::getShareLabel() const
{
    return _share != nullptr ? _share->getShareLabel() : nullptr;
}

void SceneVexel::setPlayObserver(GamePlayObserver* observer)
{
    if (_report != nullptr) {
        // Passes the flag along so that a watcher set after the game has ended still hears of its
        // end.
        _report->setObserver(observer, isGameOver);
    }
}
