/*
 * Offers blocks by showing and hiding a fixed pool that is made once in init; no block is created
 * or destroyed by a deal. _blockList is the current offer: resetUI and loadkStateAllBlocks rebuild
 * it from the pool, and koXaiBlockNayNua takes a block out. Each offered block also remembers its
 * home, which the return animation flies to and the saved records use in place of the live
 * position. _detect tells the caller whether a block may be picked up, and is off while a refused
 * block travels home. init must have succeeded before a deal, which indexes the pool and the
 * colours.
 */
#include "gameplay/ThreeBlockUI.h"

#include "gameplay/BlockType.h"
#include "gameplay/BlockUI.h"
#include "gameplay/RestoreSlots.h"
#include "gameplay/ShapeTable.h"
#include "shell/ManagerAll.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Action.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

constexpr const char* kTag = "tray";
constexpr int kPoolZOrder = 1;
constexpr int kPickedZOrder = 2;
// The order in which the pool is made, before it is shuffled.
constexpr std::array<BlockType, kBlockTypeCount> kPoolOrder = {
    BlockType::Square2, BlockType::Square3, BlockType::Corner3, BlockType::Corner5, BlockType::Single,
    BlockType::Line2,   BlockType::Line3,   BlockType::Line4,   BlockType::Line5,
};
// The colours of the first deal of the process, in slot order.
constexpr std::array<TileType, ThreeBlockUI::kBlocksPerDeal> kFirstDealColours = {
    TileType::Red, TileType::Orange, TileType::Green};

} // namespace

ThreeBlockUI* ThreeBlockUI::create()
{
    return engine::createAutoreleased(new ThreeBlockUI(), [&](ThreeBlockUI& tray) { return tray.init(); });
}

bool ThreeBlockUI::init()
{
    if (!engine::Node::init()) {
        return false;
    }
    if (!initArrayTemp()) {
        return false;
    }
    // Both steps draw from the same shuffle generator, so swapping them, or adding a shuffle,
    // changes the whole sequence of deals.
    initArrayColors();
    return true;
}

bool ThreeBlockUI::initArrayTemp()
{
    for (const BlockType type : kPoolOrder) {
        BlockUI* block = BlockUI::create(type);
        if (block == nullptr) {
            engine::log::error(kTag, "could not make the block of shape %i", static_cast<int>(type));
            return false;
        }
        // Each shape goes in exactly once, which is what lets poolBlockOf find the block of a
        // saved shape.
        _pool.push_back(block);
        addChild(block, kPoolZOrder);
        block->setVisible(false);
    }
    // A permutation of the pool's indices. The pool is shuffled as well, so an index is a place in
    // the pool and not a shape number.
    _indexList.clear();
    for (int i = 0; i < kBlockTypeCount; ++i) {
        _indexList.push_back(i);
    }
    engine::random::shuffle(_pool);
    engine::random::shuffle(_indexList);
    return true;
}

void ThreeBlockUI::initArrayColors()
{
    _colours.clear();
    for (int colour = 1; colour <= kTileColourCount; ++colour) {
        _colours.push_back(static_cast<TileType>(colour));
    }
    engine::random::shuffle(_colours);
}

engine::Vec2 ThreeBlockUI::slotPosition(int slot)
{
    return engine::Vec2(kSlotSpacing * static_cast<float>(slot) - kSlotSpacing, 0.0f);
}

void ThreeBlockUI::resetUI()
{
    // Hidden before the draw, because the new set comes from the same pool: a block dealt twice
    // running is hidden here and shown again below.
    for (BlockUI* block : _blockList) {
        block->setVisible(false);
    }
    _curBlockSelected = nullptr;
    _blockList.clear();
    std::array<bool, kBlockTypeCount> used{};
    for (int slot = 0; slot < kBlocksPerDeal; ++slot) {
        int k = 0;
        // Reshuffles until the front index is one not yet dealt. With 4 and 7 taken, a front of 7
        // is drawn again and a front of 0 is accepted. The loop ends only because the pool holds
        // more blocks than a deal needs.
        do {
            engine::random::shuffle(_indexList);
            k = _indexList.front();
        } while (used[static_cast<size_t>(k)]);
        BlockUI* block = _pool[static_cast<size_t>(k)];
        _blockList.push_back(block);
        block->setPosition(slotPosition(slot));
        block->setVisible(true);
        block->setMyInitDraggingPos(slotPosition(slot));
        used[static_cast<size_t>(k)] = true;
    }
    // The flag belongs to ManagerAll and not to the tray, so a tray made later in the same process
    // does not get the fixed colours again.
    if (ManagerAll::firstLauchedColor) {
        ManagerAll::firstLauchedColor = false;
        for (size_t i = 0; i < _blockList.size(); ++i) {
            _blockList[i]->changeColorBlock(kFirstDealColours[i]);
        }
    } else {
        // The first three entries of a shuffled list without repeats are three different colours:
        // 6, 2, 8, ... gives Yellow, Green and Blue2.
        engine::random::shuffle(_colours);
        for (size_t i = 0; i < _blockList.size(); ++i) {
            _blockList[i]->changeColorBlock(_colours[i]);
        }
    }
}

void ThreeBlockUI::revertPositionAnimation()
{
    if (_curBlockSelected == nullptr) {
        return;
    }
    // Picking is reopened by the last step of the sequence, so it depends on the move running to
    // its end.
    _detect = false;
    auto* move = engine::EaseInOut::create(
        engine::MoveTo::create(kRevertDuration, _curBlockSelected->getMyInitDraggingPos()), kRevertEaseRate);
    auto* done = engine::CallFunc::create([this] { _detect = true; });
    _curBlockSelected->runAction(engine::Sequence::create({move, done}));
}

void ThreeBlockUI::koXaiBlockNayNua(BlockUI* block)
{
    if (block == nullptr) {
        return;
    }
    block->resetBackToFirstState();
    block->zoomInAnimation();
    const auto found = std::find(_blockList.begin(), _blockList.end(), block);
    if (found != _blockList.end()) {
        // The block leaves the offer but stays in the pool and among the children, ready for a
        // later deal. Erasing closes the gap, so an index in _blockList is no longer a slot
        // number: once the block of slot 0 is gone, index 0 is the one from slot 1.
        _blockList.erase(found);
    }
    block->setVisible(false);
}

void ThreeBlockUI::arrangeOrderBlocksFollowBy(BlockUI* block)
{
    for (BlockUI* offered : _blockList) {
        offered->setLocalZOrder(offered == block ? kPickedZOrder : kPoolZOrder);
    }
    // A block that is not on offer, such as one already taken out, is missed by the loop above and
    // is raised here.
    if (block != nullptr && std::find(_blockList.begin(), _blockList.end(), block) == _blockList.end()) {
        block->setLocalZOrder(kPickedZOrder);
    }
}

std::vector<DataBlockUI> ThreeBlockUI::getDataBlockUIs() const
{
    std::vector<DataBlockUI> records;
    for (const BlockUI* block : _blockList) {
        // A copy, so that overwriting x and y below leaves the block's own record alone.
        DataBlockUI record = *block->getDataBlockUI();
        // A block saved while it flies in, flies home or is held would come back off its slot
        // (or off the screen) for good; its home is where it belongs.
        record.x = block->getMyInitDraggingPos().x;
        record.y = block->getMyInitDraggingPos().y;
        records.push_back(record);
    }
    return records;
}

void ThreeBlockUI::savekStateAllBlocks()
{
    std::vector<DataBlockUI> records = getDataBlockUIs();
    // Pointers into the local records, valid because that vector no longer grows and lives until
    // the save returns.
    std::vector<DataBlockUI*> view;
    for (DataBlockUI& record : records) {
        view.push_back(&record);
    }
    DataGameStorage::getInstance()->saveDataBlockUIToFile(view);
}

void ThreeBlockUI::loadkStateAllBlocks(const std::vector<DataBlockUI*>& records)
{
    // Blocks still on offer would otherwise stay on screen without being part of the offer.
    for (BlockUI* block : _blockList) {
        block->setVisible(false);
    }
    _blockList.clear();
    _curBlockSelected = nullptr;
    _detect = true;

    const RestoreSlots::Result slots =
        RestoreSlots::assign(records, {slotPosition(0), slotPosition(1), slotPosition(2)});
    for (const RestoreSlots::Skipped& skipped : slots.skipped) {
        engine::log::warn(kTag,
                          skipped.why == RestoreSlots::Skip::UnknownShape
                              ? "skipped a saved block of unknown shape %i"
                              : "skipped a second saved block of shape %i",
                          records[static_cast<size_t>(skipped.record)]->blockType);
    }
    if (slots.noSlotLeft > 0) {
        engine::log::warn(kTag, "skipped %i saved blocks beyond the %i slots of the tray", slots.noSlotLeft,
                          kBlocksPerDeal);
    }
    // Going slot by slot keeps _blockList in slot order whatever the order of the records. A
    // negative entry is an empty slot and leaves no gap in the list: {1, -1, 0} offers record 1,
    // then record 0.
    for (int slot = 0; slot < kBlocksPerDeal; ++slot) {
        const int record = slots.recordInSlot[static_cast<size_t>(slot)];
        if (record >= 0) {
            restoreBlock(*records[static_cast<size_t>(record)], slot);
        }
    }
}

void ThreeBlockUI::restoreBlock(const DataBlockUI& record, int slot)
{
    BlockUI* block = poolBlockOf(static_cast<BlockType>(record.blockType));
    if (block == nullptr) {
        return;
    }
    const engine::Vec2 position = slotPosition(slot);
    _blockList.push_back(block);
    block->setPosition(position);
    block->setVisible(true);
    block->setMyInitDraggingPos(position);
    block->changeColorBlock(static_cast<TileType>(record.colorType));
    // The saved rotation is the block's orientation from now on; the lift while dragging
    // follows it, so AngleUI and DistanceEnd are brought in line with it.
    const float angle = ShapeTable::kAngles[ShapeTable::quarterTurns(record.rotation)];
    // Written as a negated equality so that a rotation that is not a number, for which every
    // comparison with == is false, is reported too. A saved -90 leaves a remainder of negative
    // zero, which equals zero, and passes without a warning.
    if (!(std::fmod(record.rotation, 90.0f) == 0.0f)) {
        engine::log::warn(kTag, "saved rotation %g of shape %i is not a quarter turn; using %g",
                          static_cast<double>(record.rotation), record.blockType, static_cast<double>(angle));
    }
    block->setRotation(angle);
    block->setAngleUI(angle);
    block->setDistanceEnd(ShapeTable::distanceEnd(block->getBlockType(), angle));
}

// Searches by shape because the shuffle leaves no fixed place for one; nullptr when no pool block
// has the type.
BlockUI* ThreeBlockUI::poolBlockOf(BlockType type) const
{
    const auto found = std::find_if(_pool.begin(), _pool.end(),
                                    [type](const BlockUI* block) { return block->getBlockType() == type; });
    return found != _pool.end() ? *found : nullptr;
}
