// A quad in a node's content space: corners and texture coordinates (0 to 1, v down) in the order
// bottom-left, bottom-right, top-right, top-left. What a visual node hands its draw list.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

struct Quad
{
    Vec2 position[4];
    Vec2 texCoord[4];
};

} // namespace engine
