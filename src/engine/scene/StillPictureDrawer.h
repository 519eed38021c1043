// What a draw list that keeps still pictures offers the nodes that keep one
// (Node::setKeepsStillPicture): the frame renderer implements it, a capture does not. Node::visit
// asks it first and visits the subtree itself when the answer is no.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class Node;

class StillPictureDrawer
{
public:
    // True when `node` and its subtree went into the pass as their picture (drawing it first
    // when needed, by visiting the node again); false when the caller is to visit the subtree as
    // usual (it changed since the last frame, or it cannot be a picture).
    virtual bool drawStillPicture(Node& node, const AffineTransform& parentToWorld) = 0;

protected:
    StillPictureDrawer() = default;
    ~StillPictureDrawer() = default;
    StillPictureDrawer(const StillPictureDrawer&) = default;
    StillPictureDrawer& operator=(const StillPictureDrawer&) = default;
};

} // namespace engine
