#include "gameplay/BlockUI.h"

#include "gameplay/ShapeTable.h"
#include "gameplay/TileUI.h"
#include "storage/DataBlockUI.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Action.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr const char* kTag = "block";
// The ring around a dragged tile, so the block stays in sight over tiles of its own colour: a
// light rim and a dark halo, the same on every colour, so that it moves every colour alike and
// the tiles stay as far apart as they are on the board.
constexpr const char* kOutlineFrame = "tile_ring.png";
constexpr int kOutlineTag = 7103;
} // namespace

BlockUI* BlockUI::create(const BlockType& type)
{
    return engine::createAutoreleased(new BlockUI(), [&](BlockUI& block) {
        if (!block.init(type)) {
            return false;
        }
        const auto colour = static_cast<TileType>(engine::random::nextC() % kTileColourCount + 1);
        // Must be set before shapingByType(), which reads the angle to work out _distanceEnd.
        // Colour is drawn before angle, so swapping the two would change what a given random
        // sequence deals.
        block._angleUI = ShapeTable::kAngles[engine::random::nextC() % 4];
        if (!block.shapingByType(type, colour)) {
            return false;
        }
        block.setRotation(block._angleUI);
        block.setScale(kZoomedInScale);
        return true;
    });
}

bool BlockUI::init(const BlockType& type)
{
    if (!engine::Node::init()) {
        return false;
    }
    _blockType = type;
    setContentSize(engine::Size(kSide, kSide));
    // Fades of the block (the dealing animation) reach its tiles.
    setCascadeOpacityEnabled(true);
    return true;
}

bool BlockUI::shapingByType(const BlockType& type, const TileType& colour)
{
    _colour = colour;
    if (!ShapeTable::isValid(type)) {
        engine::log::warn(kTag, "block type %i is not a shape; the block has no tiles",
                          static_cast<int>(type));
    }
    for (const engine::Vec2& centre : ShapeTable::tileCentres(type)) {
        TileUI* tile = TileUI::create(colour);
        if (tile == nullptr) {
            return false;
        }
        tile->setPosition(centre);
        if (engine::Sprite* outline = engine::Sprite::createWithSpriteFrameName(kOutlineFrame)) {
            const engine::Size& size = tile->getContentSize();
            outline->setPosition(size.width / 2, size.height / 2);
            outline->setVisible(false);
            tile->addChild(outline, 1, kOutlineTag);
        }
        addChild(tile);
        _tiles.push_back(tile);
    }
    _distanceEnd = ShapeTable::distanceEnd(type, _angleUI);
    return true;
}

void BlockUI::runZoom(float blockScale, float tileScale)
{
    // Tiles take their new scale at once while the block's own scale is animated; what is seen is
    // the product of the two.
    for (TileUI* tile : _tiles) {
        tile->setScale(tileScale);
    }
    // A zoom replaces the one still running, so the two never fight over the scale.
    stopAllActionsByTag(kZoomActionTag);
    engine::Action* zoom = engine::ScaleTo::create(kZoomDuration, blockScale);
    zoom->setTag(kZoomActionTag);
    runAction(zoom);
}

void BlockUI::showDragOutline(bool shown)
{
    for (TileUI* tile : _tiles) {
        if (engine::Node* outline = tile->getChildByTag(kOutlineTag)) {
            outline->setVisible(shown);
        }
    }
}

bool BlockUI::isDragOutlineShown() const
{
    // The first tile answers for the whole block, since showDragOutline() sets them all alike. A
    // block without tiles reports false.
    const engine::Node* outline = _tiles.empty() ? nullptr : _tiles.front()->getChildByTag(kOutlineTag);
    return outline != nullptr && outline->isVisible();
}

void BlockUI::zoomInAnimation()
{
    showDragOutline(false);
    runZoom(kZoomedInScale, 1.0f);
}

void BlockUI::zoomOutAnimation()
{
    showDragOutline(true);
    runZoom(kZoomedOutScale, kDraggedTileScale);
}

void BlockUI::changeStateToZoomIn()
{
    showDragOutline(false);
    setScale(kZoomedInScale);
}

engine::Rect BlockUI::getRectUI() const
{
    // The square is centred on the block's position and keeps its full side whatever the current
    // scale or rotation.
    return engine::Rect(getPosition() - engine::Vec2(kSide / 2, kSide / 2), engine::Size(kSide, kSide));
}

TileUI* BlockUI::getTileAtIndex(int index) const
{
    if (index < 0 || index >= getCountTileList()) {
        return nullptr;
    }
    return _tiles[static_cast<size_t>(index)];
}

void BlockUI::resetBackToFirstState()
{
    for (TileUI* tile : _tiles) {
        tile->setHasColClear(false);
        tile->setHasRowClear(false);
    }
    // The tray takes the block back: it is no longer dragged.
    showDragOutline(false);
}

void BlockUI::changeColorBlock(const TileType& colour)
{
    _colour = colour;
    for (TileUI* tile : _tiles) {
        tile->changeColor(colour);
    }
}

std::unique_ptr<DataBlockUI> BlockUI::getDataBlockUI() const
{
    // Position and rotation are read as they are now, so data taken during a drag records the
    // dragged place.
    return std::make_unique<DataBlockUI>(static_cast<int32_t>(_blockType), static_cast<int32_t>(_colour),
                                         _posIndex, getPositionX(), getPositionY(), getRotation());
}
