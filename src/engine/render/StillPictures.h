// The still pictures a frame renderer keeps (Node::setKeepsStillPicture): for each node that
// keeps one, a render target of the viewport's size holding the node's subtree as the frame would
// draw it there, what it was drawn with, and whether it may stand in for the subtree now.
//
// A picture is shown only while it is current: nothing in the subtree changed (the node's mark),
// the node's place in the world, the frame's mapping and its viewport are as they were, and every
// texture the picture sampled still holds the same pixels. A frame in which something changed
// draws the subtree live, as it would be without a picture; the picture is drawn again in the
// first frame after one in which nothing changed. So a subtree that changes every frame (a block
// dragged, a wave) costs what it cost without a picture, and one that has come to rest costs one
// drawing into the picture and then one copy a frame. A picture no frame asked for is let go at
// the end of that frame (its node left the stage or is hidden), with its texture.
//
// A picture whose subtree is an opaque background with things on it is copied over the frame as
// it is. One with transparent pixels holds premultiplied colour (drawn onto transparent black)
// and is laid over the frame with a premultiplied blend; where the renderer has none (SDL's
// software renderer) such a subtree stays live. So does a subtree whose quads lie at more than
// one global z-order, which the frame would interleave with others.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/gfx/Texture2D.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Node;
class RenderBackend;

class StillPictures
{
public:
    // Where a picture is drawn from: the node's parent in the world and the frame's mapping of
    // the world onto the target, with the part of the target the frame shows.
    struct Placement
    {
        AffineTransform parentToWorld;
        AffineTransform worldToTarget;
        SDL_Rect viewport{0, 0, 0, 0};
    };

    // A picture's render target; the backend hears of it when it is made and before it goes.
    class Target
    {
    public:
        Target() = default;
        Target(RenderBackend& backend, SDL_Texture* texture);
        ~Target() { reset(); }
        Target(Target&& other) noexcept;
        Target& operator=(Target&& other) noexcept;
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
        SDL_Texture* get() const { return _texture.get(); }
        explicit operator bool() const { return static_cast<bool>(_texture); }
        void reset();

    private:
        RenderBackend* _backend = nullptr;
        sdl::TexturePtr _texture;
    };

    struct Picture
    {
        const Node* node = nullptr;
        uint64_t serial = 0;
        Placement placement;
        Target texture;
        int width = 0;
        int height = 0;
        // The textures the subtree drew from, with their contents then.
        std::vector<std::pair<RefPtr<Texture2D>, uint64_t>> sampled;
        uint64_t forgets = 0;
        // How the picture goes into the frame.
        float globalZ = 0.0f;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        bool empty = false;
        // It holds the subtree as it is now.
        bool current = false;
        // It could not be made (logged); the subtree stays live until it changes.
        bool refused = false;
        // Frames in a row without a change.
        int quietFrames = 0;
        uint64_t lastAsked = 0;
    };

    enum class Use
    {
        Live, // draw the subtree as usual
        Draw, // draw the subtree into the picture, then show it
        Show, // the picture stands for the subtree
    };

    explicit StillPictures(RenderBackend& backend) : _backend(backend) {}
    StillPictures(const StillPictures&) = delete;
    StillPictures& operator=(const StillPictures&) = delete;

    // The node's picture, made (empty) when it has none; asked for in `frame`.
    Picture& pictureOf(const Node& node, uint64_t frame);
    // What the frame does with the picture of `node` (whose change mark this takes), placed so.
    Use decide(Picture& picture, Node& node, const Placement& placement);
    // A texture the subtree drew from while its picture was drawn.
    static void noteSampled(Picture& picture, Texture2D* texture);
    // The render target for a picture of width x height, made or kept; false (logged once for the
    // picture) when the renderer can make none or cannot lay it over the frame with `blend`.
    [[nodiscard]] bool prepareTarget(Picture& picture, SDL_Renderer* renderer, int width, int height,
                                     SDL_BlendMode blend);
    // The picture was drawn: it is current until something changes.
    void drawn(Picture& picture);
    // The picture cannot stand for its subtree as it is now (logged by the caller when it matters).
    static void refuse(Picture& picture);

    // Lets go of the pictures no frame asked for since `frame`.
    void dropUnaskedSince(uint64_t frame);
    // Lets go of every picture (the renderer's targets were lost).
    void clear() { _pictures.clear(); }
    size_t size() const { return _pictures.size(); }
    // Changes whenever any picture is drawn: a frame showing the same pictures as the last may
    // still differ from it in their pixels.
    uint64_t revision() const { return _revision; }

    // Over a premultiplied picture, what SDL_BLENDMODE_BLEND does over straight colour.
    static SDL_BlendMode premultipliedBlend();

private:
    static bool samePlacement(const Placement& a, const Placement& b);
    static bool samplesUnchanged(const Picture& picture);

    RenderBackend& _backend;
    std::vector<Picture> _pictures;
    uint64_t _revision = 0;
};

} // namespace engine
