// The saved state of one tray block, as "dataGameStorage.plist" carries it. A plain record:
// BlockUI makes one for a save, DataGameStorage makes them when it loads; whoever makes one owns
// it.
#pragma once

#include <cstdint>

struct DataBlockUI
{
    DataBlockUI(int32_t block, int32_t color, int32_t index, float atX, float atY, float degrees)
        : blockType(block), colorType(color), posIndex(index), x(atX), y(atY), rotation(degrees)
    {
    }

    int32_t blockType; // a BlockType value
    int32_t colorType; // a TileType value
    int32_t posIndex; // always 0; carried for the file's sake
    float x; // position in the tray's coordinates
    float y;
    float rotation; // degrees, clockwise
};
