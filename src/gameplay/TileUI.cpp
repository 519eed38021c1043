/*
 * Keeps a sprite's atlas frame in step with its tile's colour, mute flag and the background
 * settings. getFileName is the central mapping: creation, recolouring and muting all go through
 * it, and whatever is not a real colour falls back to the background frame of the moment. create2
 * and getDataTitleUp turn saved records into tiles and back. The vanishing animation ends by
 * handing the tile to the live game scene, which decides what happens to it next.
 */
#include "gameplay/TileUI.h"

#include "gameplay/BoardGrid.h"
#include "gameplay/SceneVexel.h"
#include "shell/ManagerAll.h"
#include "storage/DataTitleUp.h"
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"

namespace {
constexpr const char* kTag = "tile";
constexpr int kBackgroundDayModeSecond = 2; // the day mode that selects the second day background
} // namespace

TileUI* TileUI::create(const TileType& type)
{
    return engine::createAutoreleased(new TileUI(), [&](TileUI& tile) { return tile.init(type); });
}

TileUI* TileUI::create2(const DataTitleUp* record)
{
    if (record == nullptr) {
        engine::log::warn(kTag, "no record to make a tile from");
        return nullptr;
    }
    // The saved number is not checked: one outside 1 to 8 makes a tile that shows the background
    // frame but still reports that number as its type.
    TileUI* tile = create(static_cast<TileType>(record->colorType));
    if (tile == nullptr) {
        return nullptr;
    }
    tile->setHasColClear(record->hasColClear);
    tile->setHasRowClear(record->hasRowClear);
    tile->setState(static_cast<TileState>(record->stage));
    tile->setPosInBoardTemp(engine::Vec2(record->posInBoardX, record->posInBoardY));
    return tile;
}

bool TileUI::init(const TileType& type)
{
    if (!engine::Sprite::initWithSpriteFrameName(getFileName(type))) {
        return false;
    }
    _type = type;
    return true;
}

std::string TileUI::getFileName(const TileType& type)
{
    switch (type) {
    case TileType::Blue:
        return "tile_blue.png";
    case TileType::Green:
        return "tile_green.png";
    case TileType::Red:
        return "tile_red.png";
    case TileType::Orange:
        return "tile_orange.png";
    case TileType::Green2:
        return "tile_green2.png";
    case TileType::Yellow:
        return "tile_yellow.png";
    case TileType::Green3:
        return "tile_green3.png";
    case TileType::Blue2:
        return "tile_blue2.png";
    default:
        return getFrameBackground();
    }
}

engine::Color3B TileUI::getFaceColour(const TileType& type)
{
    // Kept equal to the colours of assets/atlas/tiles.xml.
    switch (type) {
    case TileType::Blue:
        return {0x61, 0xC1, 0xF4};
    case TileType::Green:
        return {0x1E, 0x98, 0x16};
    case TileType::Red:
        return {0xFB, 0x03, 0x1F};
    case TileType::Orange:
        return {0xEB, 0x81, 0x2F};
    case TileType::Green2:
        return {0x98, 0xF0, 0x2B};
    case TileType::Yellow:
        return {0xFF, 0xF4, 0x5A};
    case TileType::Green3:
        return {0x00, 0x72, 0x36};
    case TileType::Blue2:
        return {0x07, 0x16, 0xCA};
    default:
        return engine::Color3B::WHITE;
    }
}

std::string TileUI::getMutedFileName(const TileType& type)
{
    std::string frame = getFileName(type);
    const int value = static_cast<int>(type);
    // Only the real colours have a muted frame; the background name must pass through unchanged.
    if (value >= 1 && value <= kTileColourCount) {
        // Swaps the last four characters, so each colour's frame name has to end in ".png":
        // "tile_red.png" becomes "tile_red_muted.png".
        frame.replace(frame.size() - 4, 4, "_muted.png");
    }
    return frame;
}

std::string TileUI::getFrameBackground()
{
    Setting* setting = Setting::getInstance();
    // Night mode wins over the chosen day background; a day mode other than the second shows the
    // first one.
    if (setting->isNightMode()) {
        return "tile_background3.png";
    }
    return setting->getBackgroundDayMode() == kBackgroundDayModeSecond ? "tile_background2.png"
                                                                       : "tile_background.png";
}

void TileUI::setPosInBoard(const engine::Vec2& cell)
{
    _posInBoard = cell;
    // Cell (0, 0) is centred on kFirstCentre along both axes; cell (3, 1) lies three cell sizes to
    // the right of it and one up.
    setPosition(BoardGrid::kCellSize * cell.x + BoardGrid::kFirstCentre,
                BoardGrid::kCellSize * cell.y + BoardGrid::kFirstCentre);
}

std::unique_ptr<DataTitleUp> TileUI::getDataTitleUp() const
{
    // The mute flag is not part of the record, so a tile made again from it starts in full colour.
    return std::make_unique<DataTitleUp>(static_cast<int32_t>(_type), _hasColClear, _hasRowClear,
                                         static_cast<int32_t>(_state), _posInBoard.x, _posInBoard.y);
}

void TileUI::showFrame(const std::string& frame)
{
    // Callers store the new type or mute flag first, so getType and isMuted give the new value
    // even when the frame is missing.
    if (!setSpriteFrame(frame)) {
        engine::log::warn(kTag, "frame %s is missing; the tile keeps its old look", frame.c_str());
    }
}

void TileUI::changeColor(const TileType& type)
{
    _type = type;
    showFrame(_muted ? getMutedFileName(type) : getFileName(type));
}

void TileUI::setMuted(bool muted)
{
    // An unchanged flag leaves the current frame alone, even a background frame set by
    // combineBackgroundWithNight; changeColor has no such shortcut and brings the colour's frame
    // back.
    if (_muted == muted) {
        return;
    }
    _muted = muted;
    showFrame(muted ? getMutedFileName(_type) : getFileName(_type));
}

void TileUI::combineBackgroundWithNight()
{
    showFrame(getFrameBackground());
}

void TileUI::hideAnimation()
{
    runAction(createHideAnimation());
}

engine::ActionInterval* TileUI::createHideAnimation()
{
    auto* vanish = engine::Spawn::create(
        {engine::FadeOut::create(kHideDuration), engine::ScaleTo::create(kHideDuration, 0.0f)});
    auto* report = engine::CallFunc::create([this] {
        // Looked up when the animation ends, not when it is made, so a scene that went away in the
        // meantime is not called. The callback reports this tile whichever node runs the action,
        // so the action belongs on this tile.
        if (ManagerAll::sceneVexel != nullptr) {
            ManagerAll::sceneVexel->handlAfterEffectClearDone(this);
        }
    });
    return engine::Sequence::create({vanish, report});
}

engine::Rect TileUI::getWorldBoundingBox() const
{
    const engine::Size& size = getContentSize();
    return getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

engine::Vec2 TileUI::getProbePoint() const
{
    const engine::Size& size = getContentSize();
    // The box shrinks with the tile but the added half size does not. A tile 100 wide at world
    // scale 0.5 has a box 50 wide, so the point lies at the box's upper-right corner; at scale 1
    // it is the centre.
    return getWorldBoundingBox().origin + engine::Vec2(size.width / 2, size.height / 2);
}
