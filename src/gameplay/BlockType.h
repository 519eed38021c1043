// The nine block shapes, as the saved files carry them (32-bit signed). ShapeTable holds the
// tile layout of each.
#pragma once

#include <cstdint>

enum class BlockType : int32_t
{
    Square2 = 0,
    Square3 = 1,
    Corner3 = 2,
    Corner5 = 3,
    Line2 = 4,
    Line3 = 5,
    Line4 = 6,
    Line5 = 7,
    Single = 8,
};

inline constexpr int kBlockTypeCount = 9;
