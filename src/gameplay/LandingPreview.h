// What a dragged block would do if it were let go now: the cells it would cover show a ring (a
// light rim and a dark halo, in sight on any cell by day and at night) with a band of the
// block's colour inside it, and the tiles of the rows and columns it would complete glow (the
// same ring and a faint light wash, which leaves each tile its own colour). It also greys out
// every block on offer that fits nowhere on the board (its tiles as bright as ever, so that the
// colours stay as far apart as in colour). All of it follows the setting
// Setting::isLandingPreviewOn.
//
// A child of the board, drawn above its tiles. It looks at the live game scene once a frame
// (ManagerAll::sceneVexel, when that scene's board is its parent) and asks the scene's own drop
// test, so it shows exactly the cells a drop would fill, and nothing once the block is dropped
// or sent home. Its sprites (one outline per tile of the largest block, one glow per cell) are
// made with it, so a frame only moves, tints, shows and hides them and allocates nothing.
//
// The same look shows a hint for a while (PlacementHint): a placement that fits, with the lines it
// would complete, for a block left on the tray. It shows whatever the setting says (it was asked
// for), and goes when its time is up, when a block is picked, when the board changes, when a
// popup opens or when the game ends.
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/TileType.h"

#include "engine/scene/Node.h"

#include <array>
#include <vector>

class BlockUI;
class SceneVexel;

namespace engine {
class Sprite;
}

class LandingPreview : public engine::Node
{
public:
    static constexpr int kMaxTiles = 9; // the largest block, Square3
    static constexpr uint8_t kOutlineOpacity = 230;
    static constexpr const char* kOutlineFrame = "tile_outline.png";
    static constexpr const char* kRingFrame = "tile_ring.png";
    static constexpr const char* kGlowFrame = "tile_glow.png";

    // nullptr when the overlay frames are missing.
    [[nodiscard]] static LandingPreview* create();
    [[nodiscard]] bool init() override;
    void update(float dt) override;

    // Brings the preview and the dimming up to date with `scene` (nothing when it is not the
    // scene of this board).
    void refresh(SceneVexel* scene);

    // Shows for `seconds` that a block of `colour` would land on `cells` (at most kMaxTiles, in tile
    // order) of `grid`, while no block is held.
    void showHint(const BoardGrid& grid, TileType colour, const std::vector<BoardCell>& cells, float seconds);
    bool isShowingHint() const { return _hintLeft > 0.0f; }

    // True when a block of this shape and rotation fits somewhere on the grid.
    static bool fitsSomewhere(const BoardGrid& grid, BlockType type, float angle);

    // What is shown now, for tests and the trace: the outlined cells in tile order, and whether
    // a cell glows.
    std::vector<BoardCell> getOutlinedCells() const;
    bool isGlowing(int index) const;

protected:
    LandingPreview() = default;

private:
    // The cells `block` would fill if let go now; 0 when it would be refused.
    int landingCells(SceneVexel* scene, BlockUI* block, std::array<BoardCell, kMaxTiles>& cells) const;
    void showLanding(const BoardGrid& grid, TileType colour, const std::array<BoardCell, kMaxTiles>& cells,
                     int count);
    void hideLanding();
    void updateDimming(SceneVexel* scene, bool on);

    // Non-owning: children of this node.
    std::array<engine::Sprite*, kMaxTiles> _outlines{};
    std::array<engine::Sprite*, kMaxTiles> _rings{};
    std::array<engine::Sprite*, BoardGrid::kCellCount> _glows{};
    int _outlineCount = 0;
    float _hintLeft = 0.0f; // seconds
    std::array<bool, BoardGrid::kCellCount> _hintBoard{}; // the free cells the hint was found on
};
