/*
 * Matches saved records to the three tray slots in two passes. assign first goes through the
 * records in order, rejects bad shapes and gives each record with a usable position the nearest
 * slot still free; those without one wait for the second pass. Earlier records win, since a filled
 * slot is not given again.
 */
#include "gameplay/RestoreSlots.h"

#include "gameplay/BlockType.h"
#include "storage/DataBlockUI.h"

#include <cmath>

namespace {

// The free slot nearest to `at` (the first on a tie), or the first free slot when `at` is
// nullptr; -1 when every slot is taken.
int freeSlotFor(const RestoreSlots::Result& result,
                const std::array<engine::Vec2, RestoreSlots::kSlots>& slots, const engine::Vec2* at)
{
    int chosen = -1;
    float best = 0.0f;
    for (int slot = 0; slot < RestoreSlots::kSlots; ++slot) {
        if (result.recordInSlot[static_cast<size_t>(slot)] >= 0) {
            continue;
        }
        // Without a position each distance is 0, and 0 < 0 is false, so the first free slot stays
        // chosen. With slots at x -300, 0 and 300, a record at 20 takes slot 1 and a later one at
        // 10 takes slot 2 (290 against 310).
        const float distance = at != nullptr ? slots[static_cast<size_t>(slot)].distance(*at) : 0.0f;
        if (chosen < 0 || distance < best) {
            chosen = slot;
            best = distance;
        }
    }
    return chosen;
}

void place(RestoreSlots::Result& result, const std::array<engine::Vec2, RestoreSlots::kSlots>& slots,
           int record, const engine::Vec2* at)
{
    const int slot = freeSlotFor(result, slots, at);
    if (slot < 0) {
        ++result.noSlotLeft;
        return;
    }
    result.recordInSlot[static_cast<size_t>(slot)] = record;
}

} // namespace

RestoreSlots::Result RestoreSlots::assign(const std::vector<DataBlockUI*>& records,
                                          const std::array<engine::Vec2, kSlots>& slots)
{
    Result result;
    std::array<bool, kBlockTypeCount> shapeTaken{};
    std::vector<int> unplaced;
    for (size_t i = 0; i < records.size(); ++i) {
        const DataBlockUI* record = records[i];
        if (record == nullptr) {
            continue;
        }
        const int index = static_cast<int>(i);
        if (record->blockType < 0 || record->blockType >= kBlockTypeCount) {
            result.skipped.push_back({index, Skip::UnknownShape});
            continue;
        }
        bool& taken = shapeTaken[static_cast<size_t>(record->blockType)];
        if (taken) {
            result.skipped.push_back({index, Skip::SecondOfShape});
            continue;
        }
        // Marked before a slot is looked for, so the shape counts as taken even when its record
        // finds none.
        taken = true;
        if (std::isfinite(record->x) && std::isfinite(record->y)) {
            const engine::Vec2 at(record->x, record->y);
            place(result, slots, index, &at);
        } else {
            unplaced.push_back(index);
        }
    }
    for (const int index : unplaced) {
        place(result, slots, index, nullptr);
    }
    return result;
}
