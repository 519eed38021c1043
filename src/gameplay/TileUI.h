// One square tile: a board background tile, a board tile shown while its cell is occupied, or
// one tile of a block. It is a sprite showing the atlas frame of its colour, and it remembers its
// cell and the two marks that line clearing sets on a dropped block's tiles.
//
// Tiles are children of their board or block, which own them. The vanishing animation reports
// back to the live game scene through ManagerAll::sceneVexel (nothing happens when there is
// none), because a tile must not hold a pointer to a scene that may be gone.
#pragma once

#include "gameplay/BoardGrid.h"
#include "gameplay/TileType.h"

#include "engine/scene/Sprite.h"

#include <memory>
#include <string>

struct DataTitleUp;

namespace engine {
class ActionInterval;
}

class TileUI : public engine::Sprite
{
public:
    static constexpr float kHideDuration = 0.15f;

    // nullptr when the frame of `type` is not in the frame cache.
    [[nodiscard]] static TileUI* create(const TileType& type);
    // A tile of the record's colour, marks, state and cell; not moved (the caller places it).
    [[nodiscard]] static TileUI* create2(const DataTitleUp* record);

    using engine::Sprite::init;
    [[nodiscard]] virtual bool init(const TileType& type);
    virtual bool getHasRowClear() const { return _hasRowClear; }
    virtual void setHasRowClear(bool value) { _hasRowClear = value; }
    virtual bool getHasColClear() const { return _hasColClear; }
    virtual void setHasColClear(bool value) { _hasColClear = value; }

    // The atlas frame of a colour; values outside 1 to 8 show the background frame.
    static std::string getFileName(const TileType& type);
    // The greyed-out frame of a colour ("tile_blue_muted.png"), as bright as the tile: a block
    // that fits nowhere. Values outside 1 to 8 show the background frame.
    static std::string getMutedFileName(const TileType& type);
    // The current background frame, read from the settings each time.
    static std::string getFrameBackground();
    // The main colour of a type's tile face (as painted in the atlas), for tinting the white
    // overlays that stand for a block of that colour; white for a value outside 1 to 8.
    static engine::Color3B getFaceColour(const TileType& type);

    // Stores the cell and moves the tile to the cell's centre in its parent.
    void setPosInBoard(const engine::Vec2& cell);
    // Stores the cell without moving the tile (the drop test records where a block tile lands).
    void setPosInBoardTemp(const engine::Vec2& cell) { _posInBoard = cell; }
    const engine::Vec2& getPosInBoard() const { return _posInBoard; }
    // The stored cell as whole column and row numbers.
    BoardCell getCellInBoard() const
    {
        return {static_cast<int>(_posInBoard.x), static_cast<int>(_posInBoard.y)};
    }

    void setState(const TileState& state) { _state = state; }
    TileState getState() const { return _state; }
    TileType getType() const { return _type; }

    // A new record of this tile; the caller owns it.
    std::unique_ptr<DataTitleUp> getDataTitleUp() const;
    void changeColor(const TileType& type);
    // Greyed out or in colour; a recolouring keeps it.
    void setMuted(bool muted);
    bool isMuted() const { return _muted; }
    // Shows the current background frame; the colour is kept.
    void combineBackgroundWithNight();
    // Fades out and shrinks to nothing, then hands the tile to the game scene. Named by the
    // behaviour; nothing in the game calls it: the wave runs createHideAnimation after its delay.
    void hideAnimation();
    // The same animation as an action, for a caller that runs it after a delay.
    [[nodiscard]] engine::ActionInterval* createHideAnimation();

    // The point the drop test maps to a board cell, in world coordinates: the lower-left corner
    // of the tile's bounding box plus half its unscaled size (the centre at full size).
    engine::Vec2 getProbePoint() const;
    // The tile's bounding box in world coordinates.
    engine::Rect getWorldBoundingBox() const;

protected:
    TileUI() = default;

private:
    // Shows `frame`, keeping the old frame (logged) when it is unknown.
    void showFrame(const std::string& frame);

    TileType _type = TileType::Empty;
    engine::Vec2 _posInBoard;
    TileState _state = TileState::Normal;
    bool _hasRowClear = false;
    bool _hasColClear = false;
    bool _muted = false;
};
