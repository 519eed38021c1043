// What nodes draw into: the quads of one frame (or of one capture), each with its node-to-world
// transform, colour and global z-order. Node::visit walks the scene graph into a draw list and a
// visual node's draw() adds its quads; the frame renderer behind the list sorts them by global
// z-order, batches them by texture and draws them. Quads are always blended by their alpha; the
// renderer finds the opaque ones itself.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/gfx/Quad.h"

namespace engine {

class Texture2D;

class DrawList
{
public:
    virtual ~DrawList() = default;

    // texture nullptr = a solid colour. A texture that cannot be uploaded is skipped, never drawn
    // as a solid block.
    virtual void addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                         const Color4B& color, float globalZ) = 0;
    // The same for a quad whose texture is wholly transparent outside `ink` (in the quad's
    // content space, reaching far enough that no filtered sample beyond it takes any of the
    // texture's colour): the list may then regroup quads around the transparent rest.
    virtual void addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                         const Color4B& color, float globalZ, const Rect& ink) = 0;

protected:
    DrawList() = default;
    DrawList(const DrawList&) = default;
    DrawList& operator=(const DrawList&) = default;
};

} // namespace engine
