// The tile colours and the tile tag, as the saved files and the host carry them (32-bit signed).
// They are plain values with no behaviour; TileUI maps a colour to its atlas frame.
#pragma once

#include <cstdint>

enum class TileType : int32_t
{
    Empty = 0, // the board's background frame
    Blue = 1,
    Green = 2,
    Red = 3,
    Orange = 4,
    Green2 = 5,
    Yellow = 6,
    Green3 = 7,
    Blue2 = 8,
};

// How many real colours there are (1 to 8); a block's colour is drawn from them.
inline constexpr int kTileColourCount = 8;

// A tag stored (and saved) with a tile; it changes nothing in how the tile behaves.
enum class TileState : int32_t
{
    Background = -1, // a board background tile
    Normal = 0, // a coloured tile, the default
    ShareCard = 3, // a tile copied into the share card
};
