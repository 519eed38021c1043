/*
 * Turns the final board and score into a picture file and shows it with a share button. The card
 * is built as a node tree and drawn into a render texture while the popup is set up; the first
 * after-draw event then reads the pixels back and hands them to a worker, and the completion step
 * puts the saved picture and the share button into the popup. The exit button does not depend on
 * any of this, so it is there even when drawing or saving fails. The listener and the texture live
 * only until the capture, and the popup holds a reference to itself while the save is running.
 */
#include "popups/PopupShareEndGame.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessValue.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupTiles.h"
#include "services/Utility.h"
#include "shell/SoundHelper.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include <memory>
#include <utility>

namespace {

constexpr const char* kTag = "share";
constexpr int kBoardSide = 10;
constexpr float kCellSize = 130.0f; // one board cell, in design points
// Ten centres 130 apart span 9 * 130 = 1170, so starting at -585 puts the last at 585 and the
// board's middle at the node's origin.
constexpr float kFirstCentre = -585.0f; // centre of column 0 (and of row 0)
constexpr float kBoardScale = 0.57f;
constexpr int kSecondDayBackground = 2;
// The card follows night mode like the board it shows: at night a dark card (its empty cells
// darker still, as on the board) and a light blue score, at least 4.5 : 1 on either card.
const engine::Color3B kNightCard(46, 50, 64);
const engine::Color3B kDayScore(0, 0, 255);
const engine::Color3B kNightScore(140, 180, 255);

std::string tileFrame(int32_t type)
{
    static const char* const frames[] = {nullptr,           "tile_blue.png",   "tile_green.png",
                                         "tile_red.png",    "tile_orange.png", "tile_green2.png",
                                         "tile_yellow.png", "tile_green3.png", "tile_blue2.png"};
    // The range test also keeps the nullptr at index 0 from reaching the std::string constructor.
    // Type 0, used for empty cells, and values outside 1 to 8 get the background frame of the
    // current mode.
    if (type >= 1 && type <= 8) {
        return frames[type];
    }
    Setting* setting = Setting::getInstance();
    if (setting->isNightMode()) {
        return "tile_background3.png";
    }
    return setting->getBackgroundDayMode() == kSecondDayBackground ? "tile_background2.png"
                                                                   : "tile_background.png";
}

engine::Node* atlasTile(const DataTitleUp& tile)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(tileFrame(tile.colorType));
    if (sprite) {
        sprite->setPosition(kCellSize * tile.posInBoardX + kFirstCentre,
                            kCellSize * tile.posInBoardY + kFirstCentre);
    }
    return sprite;
}

// Created on first use with the atlas tiles, so a card can be built before a factory has been
// installed.
engine::ProcessValue<PopupShareEndGame::TileFactory>& tileFactory()
{
    static engine::ProcessValue<PopupShareEndGame::TileFactory> factory{
        PopupShareEndGame::TileFactory(atlasTile)};
    return factory;
}

std::string savedPath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + PopupShareEndGame::kFileName;
}

} // namespace

void PopupShareEndGame::setTileFactory(TileFactory factory)
{
    // An empty function restores the default, because buildCard calls the stored one without
    // testing it. Cards already built keep their tiles.
    tileFactory() = factory ? std::move(factory) : TileFactory(atlasTile);
}

PopupShareEndGame* PopupShareEndGame::create(const std::vector<DataTitleUp>& tiles)
{
    return engine::createAutoreleased(new PopupShareEndGame(),
                                      [&](PopupShareEndGame& popup) { return popup.init(tiles); });
}

// Both pointers are still set only when the popup goes before its capture. The listener's callback
// holds a plain this, so leaving it registered would let it call into a destroyed popup; the
// release matches the retain in initUI.
PopupShareEndGame::~PopupShareEndGame()
{
    if (_afterDrawListener) {
        getEventDispatcher()->removeEventListener(_afterDrawListener);
    }
    if (_renderTexture) {
        _renderTexture->release();
    }
}

bool PopupShareEndGame::init(const std::vector<DataTitleUp>& tiles)
{
    if (!PopupDefault::init(engine::Size::ZERO)) {
        return false;
    }
    initUI(tiles);
    return true;
}

// Lays the card out from its lower left corner, with the board on the left and the score on the
// right. Night mode and the score are read at the time of the call. A sprite or label that cannot
// be created is left out and the rest is still built.
engine::Node* PopupShareEndGame::buildCard(const std::vector<DataTitleUp>& tiles)
{
    const bool night = Setting::getInstance()->isNightMode();
    engine::Node* card = engine::Node::create();
    card->setContentSize(engine::Size(kCardWidth, kCardHeight));
    if (auto* background = engine::Scale9Sprite::createWithSpriteFrameName("flat_stroke.png",
                                                                           engine::Rect(38, 43, 28, 24))) {
        background->setPreferredSize(engine::Size(kCardWidth, kCardHeight));
        background->setPosition(627.0f, 455.0f);
        if (night) {
            background->setColor(kNightCard);
        }
        card->addChild(background);
    }
    engine::Node* board = engine::Node::create();
    // Ten cells of 130 at scale 0.57 measure 741, so the board covers about x 58 to 800 and y 90
    // to 832 of the 1255 x 911 card.
    board->setPosition(429.0f, 461.0f);
    // All 100 empty cells go in before the coloured tiles, so that a coloured tile lies over the
    // background of its cell.
    for (int y = 0; y < kBoardSide; ++y) {
        for (int x = 0; x < kBoardSide; ++x) {
            const DataTitleUp empty(0, false, false, kBackgroundTileState, static_cast<float>(x),
                                    static_cast<float>(y));
            if (engine::Node* tile = tileFactory().get()(empty)) {
                board->addChild(tile);
            }
        }
    }
    for (const DataTitleUp& source : tiles) {
        const DataTitleUp copy(source.colorType, false, false, kCardTileState, source.posInBoardX,
                               source.posInBoardY);
        if (engine::Node* tile = tileFactory().get()(copy)) {
            board->addChild(tile);
        }
    }
    board->setScale(kBoardScale);
    card->addChild(board);
    engine::Sprite* scoreSprite = engine::Sprite::createWithSpriteFrameName("my_score.png");
    engine::Vec2 scoreAnchor(1050.0f, 720.0f);
    float scoreSpriteHeight = 0.0f;
    if (scoreSprite) {
        scoreSprite->setPosition(scoreAnchor);
        scoreSpriteHeight = scoreSprite->getContentSize().height;
        card->addChild(scoreSprite);
    }
    const int score = GameData::getInstance()->getUserData()->getScore();
    if (auto* label = engine::Label::createWithBMFont(PopupEndGame::kScoreFont, Utility::int_to_string(score),
                                                      engine::TextHAlignment::Left)) {
        // The label hangs below the score sprite by the sprite's height less 30: a height of 100
        // gives y = 720 - 70 = 650. Without the sprite the height is 0 and y becomes 750.
        label->setPosition(scoreAnchor.x + 10.0f, scoreAnchor.y - (scoreSpriteHeight - 30.0f));
        label->setColor(night ? kNightScore : kDayScore);
        label->setScale(0.9f);
        card->addChild(label);
    }
    return card;
}

void PopupShareEndGame::initUI(const std::vector<DataTitleUp>& tiles)
{
    // Holds the node tree for the length of this method, as the card is never added to the scene.
    engine::RefPtr<engine::Node> card(buildCard(tiles));
    _renderTexture = engine::RenderTexture::create(kCardWidth, kCardHeight);
    // A draw that fails leaves the image blank, which is no card to share.
    if (_renderTexture && _renderTexture->render(card.get())) {
        // The texture has to outlast this call, since its pixels are read only after a later draw;
        // captureCard or the destructor gives the reference back.
        _renderTexture->retain();
        _afterDrawListener = getEventDispatcher()->addCustomEventListener(
            engine::EventDispatcher::kEventAfterDraw, [this](engine::EventCustom*) { captureCard(); });
    } else {
        // Cleared because it was not retained here; the destructor would otherwise release a
        // reference it does not own.
        _renderTexture = nullptr;
        engine::log::error(kTag, "the score card could not be drawn; nothing to share");
    }

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    _btnExit = MenuItemSpriteEx::createWithSpriteFrameName("exit_btn.png", "exit_btn.png");
    if (_btnExit) {
        _btnExit->setCallback([this](engine::Ref* sender) { onBtnExit(sender); });
        const engine::Size size = _btnExit->getContentSize();
        // The centre goes half a button in from the top right: on a 1080 x 1920 view a 100 x 100
        // button lands at (1030, 1870). That is a screen point, so it is converted to the menu's
        // own coordinates.
        _btnExit->setPosition(
            PopupTiles::screenPointIn(*_buttonMenu, engine::Vec2(visible.width - size.width / 2.0f,
                                                                 visible.height - size.height / 2.0f)));
        addButtonToMenu(_btnExit);
    }
}

// Runs once: the listener is removed and cleared first, and a further call returns at the test.
// Texture and pointer are dropped together, so the destructor does not release it a second time.
void PopupShareEndGame::captureCard()
{
    if (!_afterDrawListener) {
        return;
    }
    getEventDispatcher()->removeEventListener(_afterDrawListener);
    _afterDrawListener = nullptr;
    auto image = std::make_shared<engine::Image>(_renderTexture->newImage());
    _renderTexture->release();
    _renderTexture = nullptr;
    // Alive until the picture is in place, even if the popup is closed meanwhile.
    retain();
    // Shared by both steps below: the worker fills it in, and the completion step reads it after
    // this method has returned.
    auto result = std::make_shared<std::pair<bool, std::thread::id>>(false, std::thread::id());
    const std::string path = savedPath();
    engine::TaskPool::getInstance()->enqueue(
        [image, result, path]() mutable {
            result->first = image->saveToFile(path, true);
            result->second = std::this_thread::get_id();
            // Drops the task's hold on the pixels as soon as they are written; this is why the
            // lambda is mutable.
            image.reset();
        },
        [this, result] {
            _saveThread = result->second;
            onPictureSaved(result->first);
            // Balances the retain above and may destroy the popup, so it has to stay the last
            // statement.
            release();
        });
}

void PopupShareEndGame::onPictureSaved(bool saved)
{
    if (!saved) {
        engine::log::error(kTag, "the score card could not be saved as %s; nothing to share", kFileName);
        return;
    }
    const std::string path = savedPath();
    // The file is new each time: a picture cached from an earlier card would be stale.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    if (auto* picture = engine::Sprite::create(path)) {
        picture->setPosition(engine::Vec2::ZERO);
        addChildPopup(picture);
    }
    // Tile and button share the centre (0, -800); the tile is added first as the button's backing.
    engine::Scale9Sprite* tile = PopupTiles::makeTile(
        engine::Size(800.0f, 400.0f), engine::Color3B(218, 101, 84), engine::Vec2(0.0f, -800.0f));
    if (tile) {
        addChildPopup(tile);
    }
    _btnShare = PopupTiles::makeButton(
        "share_btn.png", [this](engine::Ref* sender) { onBtnShare(sender); }, engine::Vec2(0.0f, -800.0f));
    addButtonToMenu(_btnShare);
}

void PopupShareEndGame::onBtnExit(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    // The clear-queue priority replaces the popup on screen, so this one is not closed separately.
    PopupManager::getInstance()->showPopup(PopupEndGame::create(engine::Size(975.0f, 975.0f)),
                                           PopupPriorityClearQueue);
}

void PopupShareEndGame::onBtnShare(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    if (!Utility::shareContent("")) {
        engine::log::warn(kTag, "the host cannot share the score card; the card stays on show");
    }
}
