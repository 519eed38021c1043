// Where the blocks of a saved tray come back, as plain data: which slot each saved record takes,
// and which records are left out and why. ThreeBlockUI::loadkStateAllBlocks puts the blocks
// there; this only decides, so a damaged or hand-made snapshot can be checked without a tray.
//
// Blocks are saved at their slots, so each comes back to the free slot nearest to where it was
// saved, one block a slot and three at most: a block off every slot could never be picked, and a
// fourth would overlap another. A record whose position is no number at all takes the first
// free slot, once the others have theirs. A record of a shape outside the nine, or a second one
// of a shape (the tray holds one block of each), is left out; so is one that finds every slot
// taken. A null record is passed over.
#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <vector>

struct DataBlockUI;

class RestoreSlots
{
public:
    static constexpr int kSlots = 3;

    enum class Skip
    {
        UnknownShape,
        SecondOfShape,
    };
    struct Skipped
    {
        int record = 0; // index into the records
        Skip why = Skip::UnknownShape;
    };
    struct Result
    {
        std::array<int, kSlots> recordInSlot{-1, -1, -1}; // index into the records, -1: empty
        std::vector<Skipped> skipped; // in record order
        int noSlotLeft = 0; // records of a known shape that found every slot taken
    };

    // `slots` are the slot positions in the tray's coordinates, slot 0 first.
    static Result assign(const std::vector<DataBlockUI*>& records,
                         const std::array<engine::Vec2, kSlots>& slots);
};
