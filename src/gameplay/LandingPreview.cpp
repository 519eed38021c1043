/*
 * Shows on the board where the selected block would land and which lines it would complete, and
 * mutes the tray blocks that fit nowhere. The sprites are made once in init and afterwards only
 * moved, coloured, shown or hidden. Each update runs refresh, which finds the landing cells and
 * passes them to showLanding, or calls hideLanding when there are none. showHint borrows the same
 * sprites for a given set of cells, and while its time runs refresh returns early so that the hint
 * is not overwritten.
 */
#include "gameplay/LandingPreview.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/PopupManager.h"
#include "shell/ManagerAll.h"
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr const char* kTag = "preview";
} // namespace

LandingPreview* LandingPreview::create()
{
    return engine::createAutoreleased(new LandingPreview(),
                                      [&](LandingPreview& preview) { return preview.init(); });
}

bool LandingPreview::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    // Glows first, so the outlines are drawn over them.
    for (int index = 0; index < BoardGrid::kCellCount; ++index) {
        // One glow per cell, stored under the cell's index, so a glow keeps its place and
        // showLanding only switches its visibility.
        engine::Sprite* glow = engine::Sprite::createWithSpriteFrameName(kGlowFrame);
        if (glow == nullptr) {
            engine::log::warn(kTag, "frame %s is missing; no landing preview", kGlowFrame);
            return false;
        }
        glow->setPosition(BoardGrid::cellCentre(BoardGrid::cellOf(index)));
        glow->setVisible(false);
        addChild(glow);
        _glows[static_cast<size_t>(index)] = glow;
    }
    // Rings and outlines come in pairs, one pair for each possible tile of a block; they get their
    // positions in showLanding.
    for (int i = 0; i < kMaxTiles; ++i) {
        engine::Sprite* ring = engine::Sprite::createWithSpriteFrameName(kRingFrame);
        engine::Sprite* outline = engine::Sprite::createWithSpriteFrameName(kOutlineFrame);
        if (ring == nullptr || outline == nullptr) {
            engine::log::warn(kTag, "frame %s or %s is missing; no landing preview", kRingFrame,
                              kOutlineFrame);
            return false;
        }
        ring->setVisible(false);
        addChild(ring);
        _rings[static_cast<size_t>(i)] = ring;
        outline->setOpacity(kOutlineOpacity);
        outline->setVisible(false);
        addChild(outline);
        _outlines[static_cast<size_t>(i)] = outline;
    }
    scheduleUpdate();
    return true;
}

void LandingPreview::update(float dt)
{
    // Counted down before refresh and held at 0: with 0.01 s left, a frame of 0.016 s ends the
    // hint in this same frame.
    _hintLeft = std::max(_hintLeft - dt, 0.0f);
    refresh(ManagerAll::sceneVexel);
}

void LandingPreview::refresh(SceneVexel* scene)
{
    // The sprites are placed in board coordinates, so the preview works only as a direct child of
    // the scene's own board. Otherwise whatever is showing stays as it is.
    if (scene == nullptr || scene->getBoard() != getParent() || scene->getTray() == nullptr) {
        return;
    }
    const bool on = Setting::getInstance()->isLandingPreviewOn();
    // Done before the hint can end the function, so the tray stays up to date while a hint shows.
    // With the setting off this call also lifts earlier muting.
    updateDimming(scene, on);

    BlockUI* block = scene->getTray()->getCurBlockSelected();
    // A hint stands for the board it was found on, while nothing else shows.
    if (block != nullptr || scene->isClearing() || SceneVexel::isGameOver ||
        PopupManager::getInstance()->getCurrentPopup() != nullptr ||
        scene->getBoard()->getGrid().flags() != _hintBoard) {
        _hintLeft = 0.0f;
    }
    if (_hintLeft > 0.0f) {
        return;
    }
    std::array<BoardCell, kMaxTiles> cells{};
    // With the setting off or no block selected the count is 0, which is also how an expired hint
    // gets hidden.
    const int count = on && block != nullptr ? landingCells(scene, block, cells) : 0;
    if (count == 0) {
        hideLanding();
        return;
    }
    showLanding(scene->getBoard()->getGrid(), block->getColor(), cells, count);
}

// Draws the cells at once and starts the countdown, whatever the preview setting says. Cells
// beyond kMaxTiles are dropped, and an empty list hides everything and starts no countdown. The
// board's flags are kept because refresh ends the hint as soon as they differ.
void LandingPreview::showHint(const BoardGrid& grid, TileType colour, const std::vector<BoardCell>& cells,
                              float seconds)
{
    std::array<BoardCell, kMaxTiles> shown{};
    const int count = static_cast<int>(std::min(cells.size(), shown.size()));
    std::copy_n(cells.begin(), count, shown.begin());
    showLanding(grid, colour, shown, count);
    _hintLeft = count > 0 ? seconds : 0.0f;
    _hintBoard = grid.flags();
}

// Fills the front of `cells` and returns how many were written; on 0 the array is untouched. The
// positions are read from the tiles only after isBlockAvailable has accepted the block, and the
// kMaxTiles test keeps the writes inside the array.
int LandingPreview::landingCells(SceneVexel* scene, BlockUI* block,
                                 std::array<BoardCell, kMaxTiles>& cells) const
{
    // The same refusals as a drop: no landing while a wave clears or after the end.
    if (scene->isClearing() || SceneVexel::isGameOver || block->getCountTileList() > kMaxTiles ||
        !scene->isBlockAvailable(block)) {
        return 0;
    }
    int count = 0;
    for (const TileUI* tile : block->getTileList()) {
        const engine::Vec2& cell = tile->getPosInBoard();
        cells[static_cast<size_t>(count++)] = {static_cast<int>(cell.x), static_cast<int>(cell.y)};
    }
    return count;
}

// Sets the visibility of every outline, ring and glow, so nothing from the previous landing has to
// be hidden first. `count` must not exceed kMaxTiles, and the cells must lie on the board because
// they index the arrays below.
void LandingPreview::showLanding(const BoardGrid& grid, TileType tileColour,
                                 const std::array<BoardCell, kMaxTiles>& cells, int count)
{
    const engine::Color3B colour = TileUI::getFaceColour(tileColour);
    for (int i = 0; i < kMaxTiles; ++i) {
        engine::Sprite* outline = _outlines[static_cast<size_t>(i)];
        engine::Sprite* ring = _rings[static_cast<size_t>(i)];
        if (i < count) {
            const engine::Vec2 centre = BoardGrid::cellCentre(cells[static_cast<size_t>(i)]);
            outline->setPosition(centre);
            outline->setColor(colour);
            ring->setPosition(centre);
        }
        outline->setVisible(i < count);
        ring->setVisible(i < count);
    }
    _outlineCount = count;

    // The board after the drop, then every line through a landing cell that would be full.
    std::array<bool, BoardGrid::kCellCount> filled{};
    for (int index = 0; index < BoardGrid::kCellCount; ++index) {
        filled[static_cast<size_t>(index)] = !grid.isFree(index);
    }
    for (int i = 0; i < count; ++i) {
        filled[static_cast<size_t>(BoardGrid::indexOf(cells[static_cast<size_t>(i)]))] = true;
    }
    std::array<bool, BoardGrid::kSide> fullRow{};
    std::array<bool, BoardGrid::kSide> fullColumn{};
    for (int i = 0; i < count; ++i) {
        const BoardCell& cell = cells[static_cast<size_t>(i)];
        // A row taken everywhere but in column 5 comes out full once {5, y} is a landing cell, and
        // then the whole row glows.
        bool row = true;
        bool column = true;
        for (int k = 0; k < BoardGrid::kSide; ++k) {
            row = row && filled[static_cast<size_t>(BoardGrid::indexOf({k, cell.y}))];
            column = column && filled[static_cast<size_t>(BoardGrid::indexOf({cell.x, k}))];
        }
        fullRow[static_cast<size_t>(cell.y)] = fullRow[static_cast<size_t>(cell.y)] || row;
        fullColumn[static_cast<size_t>(cell.x)] = fullColumn[static_cast<size_t>(cell.x)] || column;
    }
    for (int index = 0; index < BoardGrid::kCellCount; ++index) {
        const BoardCell cell = BoardGrid::cellOf(index);
        const bool glowing = fullRow[static_cast<size_t>(cell.y)] || fullColumn[static_cast<size_t>(cell.x)];
        _glows[static_cast<size_t>(index)]->setVisible(glowing);
    }
}

void LandingPreview::hideLanding()
{
    // Frames without a landing come through here, so the work is skipped when nothing shows. A
    // showLanding with count 0 has already hidden the sprites itself.
    if (_outlineCount == 0) {
        return;
    }
    for (engine::Sprite* outline : _outlines) {
        outline->setVisible(false);
    }
    for (engine::Sprite* ring : _rings) {
        ring->setVisible(false);
    }
    for (engine::Sprite* glow : _glows) {
        glow->setVisible(false);
    }
    _outlineCount = 0;
}

// Sets the muting anew for each tile on every call, so a block brightens again once cleared cells
// make room for it.
void LandingPreview::updateDimming(SceneVexel* scene, bool on)
{
    const BoardGrid& grid = scene->getBoard()->getGrid();
    for (BlockUI* block : scene->getTray()->getBlockList()) {
        const bool dim = on && !fitsSomewhere(grid, block->getBlockType(), block->getRotation());
        for (TileUI* tile : block->getTileList()) {
            tile->setMuted(dim);
        }
    }
}

// Tries each cell of the board as the place of the block's first tile and checks that all its
// tiles then fall on free cells. Only the given angle is tried, and a type without tiles fits
// nowhere.
bool LandingPreview::fitsSomewhere(const BoardGrid& grid, BlockType type, float angle)
{
    const std::vector<engine::Vec2>& centres = ShapeTable::tileCentres(type);
    if (centres.empty()) {
        return false;
    }
    const engine::Vec2 first = ShapeTable::rotateClockwise(centres.front(), angle);
    for (int anchor = 0; anchor < BoardGrid::kCellCount; ++anchor) {
        const BoardCell base = BoardGrid::cellOf(anchor);
        bool fits = true;
        for (const engine::Vec2& centre : centres) {
            const engine::Vec2 offset =
                (ShapeTable::rotateClockwise(centre, angle) - first) / BoardGrid::kCellSize;
            // Rounded because rotation in floating point can give 0.9999 of a cell, which a plain
            // cast would turn into 0.
            const BoardCell cell{base.x + static_cast<int>(std::lround(offset.x)),
                                 base.y + static_cast<int>(std::lround(offset.y))};
            // Near the edges the cell can lie off the board; there is no range check here, so
            // refusing it is left to isFree.
            if (!grid.isFree(cell)) {
                fits = false;
                break;
            }
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

std::vector<BoardCell> LandingPreview::getOutlinedCells() const
{
    std::vector<BoardCell> cells;
    for (int i = 0; i < _outlineCount; ++i) {
        const engine::Vec2 p = _outlines[static_cast<size_t>(i)]->getPosition();
        // Works the cell back from the sprite's position: kFirstCentre + 3 * kCellSize gives 3.
        cells.push_back(
            {static_cast<int>(std::lround((p.x - BoardGrid::kFirstCentre) / BoardGrid::kCellSize)),
             static_cast<int>(std::lround((p.y - BoardGrid::kFirstCentre) / BoardGrid::kCellSize))});
    }
    return cells;
}

bool LandingPreview::isGlowing(int index) const
{
    // The range is tested first, so an index outside the board answers false without touching the
    // array.
    return index >= 0 && index < BoardGrid::kCellCount && _glows[static_cast<size_t>(index)]->isVisible();
}
