// The tray below the board that offers three blocks at a time. It owns one block of each shape
// (the pool, children at z-order 1, hidden unless on offer), deals three different shapes in
// three different colours when it runs empty, tracks the block being dragged, sends a refused
// block home, takes a used block out, and saves and restores the blocks on offer.
//
// Shapes and colours come from the shuffle generator (MT19937, default seed, never reseeded), so
// the sequence of deals repeats from launch to launch; each block's rotation comes from the
// seeded C generator when the pool is made. The lists hold non-owning pointers to the children.
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/TileType.h"
#include "storage/DataBlockUI.h"

#include "engine/scene/Node.h"

#include <vector>

class BlockUI;

class ThreeBlockUI : public engine::Node
{
public:
    static constexpr int kBlocksPerDeal = 3;
    static constexpr float kSlotSpacing = 455.0f; // slots at x = -455, 0, 455
    static constexpr float kRevertDuration = 0.2f;
    static constexpr float kRevertEaseRate = 2.0f;

    [[nodiscard]] static ThreeBlockUI* create();
    [[nodiscard]] bool init() override;
    // Makes the pool (shapes 0, 1, 2, 3, 8, 4, 5, 6, 7), then shuffles the pool and the index list.
    [[nodiscard]] bool initArrayTemp();
    void initArrayColors();

    // Deals a new set of three into the slots.
    void resetUI();
    const std::vector<BlockUI*>& getBlockList() const { return _blockList; }
    const std::vector<BlockUI*>& getPool() const { return _pool; }
    void setCurBlockSelected(BlockUI* block) { _curBlockSelected = block; }
    BlockUI* getCurBlockSelected() const { return _curBlockSelected; }
    void setDetectBlock(bool detect) { _detect = detect; }
    bool canDetectBlock() const { return _detect; }

    // Sends the current block home over 0.2 s; no pick until it is there.
    void revertPositionAnimation();
    // Takes a used block out of the offer.
    void koXaiBlockNayNua(BlockUI* block);
    // Draws `block` above the other blocks on offer (nullptr: all level).
    void arrangeOrderBlocksFollowBy(BlockUI* block);

    // The records of the blocks on offer, in slot order, each at its slot.
    std::vector<DataBlockUI> getDataBlockUIs() const;
    // Writes those records, and nothing else, to the snapshot file. Named by the behaviour;
    // nothing in the game calls it: the game saves blocks, tiles and score as one (GameSave).
    void savekStateAllBlocks();
    // Puts the saved blocks on offer at once, pickable at once: three at most, each in the free
    // slot nearest its saved position (a position that is not a number: the first free slot);
    // RestoreSlots decides which goes where.
    void loadkStateAllBlocks(const std::vector<DataBlockUI*>& records);

    static engine::Vec2 slotPosition(int slot);

protected:
    ThreeBlockUI() = default;

private:
    // Puts the pool block of the record's shape on offer in `slot`, coloured and turned as saved.
    void restoreBlock(const DataBlockUI& record, int slot);
    BlockUI* poolBlockOf(BlockType type) const;

    std::vector<BlockUI*> _pool;
    std::vector<int> _indexList;
    std::vector<TileType> _colours;
    std::vector<BlockUI*> _blockList;
    BlockUI* _curBlockSelected = nullptr;
    bool _detect = false;
};
