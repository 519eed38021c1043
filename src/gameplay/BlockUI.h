// One placeable block: a fixed shape of one to nine tiles of one colour, drawn, rotated and
// moved as a group. The tray makes one block per shape and deals the same objects again and
// again with new colours, so nothing is made during play.
//
// The node's content size is 390 x 390 (three cells) and its origin is the centre of the shape;
// a plain node pivots on its origin, so rotation and scale turn the shape about its centre. The
// tiles are children of the block and owned by it.
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/TileType.h"

#include "engine/scene/Node.h"

#include <memory>
#include <vector>

class TileUI;
struct DataBlockUI;

class BlockUI : public engine::Node
{
public:
    static constexpr float kSide = 390.0f; // the touch square and content size
    static constexpr float kZoomedInScale = 0.6f; // resting in the tray
    static constexpr float kZoomedOutScale = 1.0f; // being dragged
    static constexpr float kDraggedTileScale = 0.9f;
    static constexpr float kZoomDuration = 0.15f;
    static constexpr int kZoomActionTag = 7101;

    // A block of the shape, with a colour and a rotation drawn from the C generator; nullptr
    // when the node cannot be initialised.
    [[nodiscard]] static BlockUI* create(const BlockType& type);

    // Named by the behaviour; the game does not call it (tests do).
    virtual float getAngleUI() const { return _angleUI; }
    virtual void setAngleUI(float angle) { _angleUI = angle; }
    virtual float getDistanceEnd() const { return _distanceEnd; }
    virtual void setDistanceEnd(float distance) { _distanceEnd = distance; }
    virtual engine::Vec2 getMyInitDraggingPos() const { return _myInitDraggingPos; }
    virtual void setMyInitDraggingPos(const engine::Vec2& position) { _myInitDraggingPos = position; }
    using engine::Node::init;
    [[nodiscard]] virtual bool init(const BlockType& type);

    // Makes the tiles of the shape in `colour`; false when a tile frame is missing.
    [[nodiscard]] bool shapingByType(const BlockType& type, const TileType& colour);
    void zoomInAnimation();
    void zoomOutAnimation();
    // Named by the behaviour; the game does not call it (tests do).
    void changeStateToZoomIn();
    // A dragged block's tiles carry a thin ring (shown by zooming out, hidden by zooming in and
    // when the tray takes the block back).
    bool isDragOutlineShown() const;
    // The touch square in the parent's coordinates: 390 x 390 around the position, whatever the
    // shape, scale and rotation.
    engine::Rect getRectUI() const;
    TileUI* getTileAtIndex(int index) const;
    int getCountTileList() const { return static_cast<int>(_tiles.size()); }
    const std::vector<TileUI*>& getTileList() const { return _tiles; }
    // Clears the row and column marks of every tile.
    void resetBackToFirstState();
    void changeColorBlock(const TileType& colour);
    // A new record of this block; the caller owns it.
    std::unique_ptr<DataBlockUI> getDataBlockUI() const;

    BlockType getBlockType() const { return _blockType; }
    TileType getColor() const { return _colour; }

protected:
    BlockUI() = default;

private:
    void runZoom(float blockScale, float tileScale);
    void showDragOutline(bool shown);

    BlockType _blockType = BlockType::Single;
    TileType _colour = TileType::Blue;
    // Non-owning: the tiles are children of this node.
    std::vector<TileUI*> _tiles;
    float _angleUI = 0.0f;
    float _distanceEnd = 0.0f;
    engine::Vec2 _myInitDraggingPos;
    int _posIndex = 0;
};
