// The frame renderer: draws the running scene and then the overlay into a render backend.
//
// Each frame it visits the scene graph (Node::visit), where visual nodes queue quads with their
// full node-to-world transform, colour and global z-order; the queue then draws them sorted by
// global z-order (scene-graph order among equals) and batched by texture. The overlay is its
// own pass above the scene, and while a TransitionFade runs its colour cover lies between the
// two. Design points (y up) map to target pixels (y down) through the View's show-all viewport;
// the letterbox bars stay black.
//
// It also renders a single node off screen into an image (captures), one design point per
// pixel with world (0, 0) at the image's lower-left corner.
//
// Opaque quads (full alpha, untextured or with a texture without transparent pixels) are drawn
// without blending, and a frame whose bottom quad is an opaque colour filling the whole target
// is cleared to that colour instead of being filled twice. Each drawn frame ends with the
// backend's frameSubmitted(), where a GL backend keeps the driver at most a frame behind.
//
// Nodes that keep a still picture (Node::setKeepsStillPicture) go into a frame as their picture
// while their subtree is at rest (StillPictures says when): drawn once into a texture of the
// viewport's size, exactly as the frame would draw it there, and then copied into each frame in
// one quad. A capture always draws them live, as it maps the world differently.
//
// The renderer borrows its backend, which must outlive it. install() makes it the director's
// draw hook and the current renderer (for captures); the destructor undoes both.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/RenderQueue.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/render/StillPictures.h"
#include "engine/scene/StillPictureDrawer.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Image;
class Node;
class RenderBackend;
class Texture2D;
class TransitionFade;

class Renderer : public DrawList, public StillPictureDrawer, private RenderQueue::Copier
{
public:
    struct FrameStats
    {
        size_t quads = 0;
        size_t drawCalls = 0;
        // The bottom quad became the frame's clear colour.
        bool backgroundAsClear = false;
        // Still pictures that stood for their subtrees, and those of them drawn in this frame.
        size_t stillPicturesShown = 0;
        size_t stillPicturesDrawn = 0;
    };

    explicit Renderer(RenderBackend& backend);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The installed renderer, or nullptr.
    static Renderer* getCurrent();
    // Becomes the director's draw hook and the current renderer.
    void install();

    // One frame: the running scene (with a transition's cover), then the overlay.
    // On a backend that keeps its presented frame, a frame that would draw the same pixels as the
    // one drawn last is left out: nothing goes to GL and there is nothing to present.
    void drawFrame(Node* runningScene, Node* overlay);
    uint64_t getFramesDrawn() const { return _framesDrawn; }
    uint64_t getFramesLeftOut() const { return _framesLeftOut; }
    // The next frame is drawn whatever it holds: the screen lost what it showed (the window was
    // exposed, shown or resized), or the frame is about to be read back.
    void redrawNextFrame() { _shownFrameKnown = false; }
    const FrameStats& getLastFrameStats() const { return _lastStats; }

    // Still pictures on or off; on by default where the backend rasterises on the CPU (on a GPU
    // every frame is drawn as it always was). Off, every subtree is drawn live: a reference for the
    // same frame drawn with them (benchmarks, tests), or a quad dump that names only the game's
    // textures. Turning them off keeps the pictures for when they are on again.
    void setStillPicturesEnabled(bool enabled) { _stillPicturesEnabled = enabled; }
    bool areStillPicturesEnabled() const { return _stillPicturesEnabled; }
    // The render targets were lost (SDL_RENDER_TARGETS_RESET, a device reset): every picture is
    // drawn again before it is shown.
    void forgetStillPictures() { _stillPictures.clear(); }
    size_t getStillPictureCount() const { return _stillPictures.size(); }
    // Called from Node::visit for a node that keeps a picture.
    bool drawStillPicture(Node& node, const AffineTransform& parentToWorld) override;

    // Called from Node::draw: queues one quad into the pass being collected.
    void addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                 const Color4B& color, float globalZ) override;
    void addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                 const Color4B& color, float globalZ, const Rect& ink) override;

    // Draws the nodes (each with its subtree, in order, as they are now) into a width x height
    // image cleared to `clear`: straight alpha, rows from the top. False (logged) when the target
    // cannot be made or read.
    [[nodiscard]] bool captureNodes(const std::vector<Node*>& nodes, int width, int height,
                                    const Color4B& clear, Image& out);
    // The frame drawn last (read a window before it is presented). `out` keeps its storage when
    // it already has the frame's size, so a caller that keeps its image reads without allocating.
    [[nodiscard]] bool readFrame(Image& out);

    // Writes the quads of the frame drawn last, in draw order, as text: the target size, the
    // clear colour and each quad's four vertices (pixels, texture coordinates, colour), so that a
    // program outside the engine can replay the frame (bench/raw_frame). False (logged) when the
    // file cannot be written.
    [[nodiscard]] bool writeLastFrameQuads(const std::string& path) const;

    SDL_Renderer* getSdlRenderer() const { return _sdl; }

private:
    void updateFrameMapping();
    // The frame's quads: the running scene, a fade's cover, the overlay.
    void collectFrame(Node* runningScene, Node* overlay);
    void addFadeCover(const TransitionFade& fade);
    // Draws the node's subtree into its picture; false when the picture cannot stand for it.
    [[nodiscard]] bool drawIntoPicture(StillPictures::Picture& picture, Node& node,
                                       const AffineTransform& parentToWorld);
    // The picture over the viewport, in the pass being collected.
    void addPictureQuad(const StillPictures::Picture& picture);
    // An opaque picture goes onto the frame the backend's way when it has one.
    bool copy(SDL_Texture* texture, const SDL_Rect& where, SDL_BlendMode blend) override;
    // Makes an opaque background filling the viewport the frame's clear (with the letterbox bars
    // then drawn over it); true when the frame must be scissored to the viewport instead.
    bool settleBackground(int width, int height);
    // Clears, draws the queue and hands the frame to the driver.
    void submitFrame(bool scissored);
    // Black quads over whatever of the target lies outside the viewport.
    void addLetterboxBars(int width, int height);
    // The frame queue's signature with everything else the frame's pixels depend on.
    uint64_t frameSignature(int width, int height) const;
    // The quad's vertices in target pixels and its texture and blend as queued; false when it
    // is not drawn at all.
    [[nodiscard]] bool prepareQuad(const AffineTransform& toTarget, const Quad& quad, Texture2D* texture,
                                   const Color4B& color, SDL_BlendMode& blend, SDL_Texture*& sdlTexture,
                                   SDL_Vertex (&vertices)[4]);

    RenderBackend& _backend;
    SDL_Renderer* _sdl;
    RenderQueue _frameQueue;
    RenderQueue _captureQueue;
    RenderQueue _pictureQueue;
    RenderQueue* _queue = &_frameQueue;
    RenderQueue::Layer _layer = RenderQueue::Layer::Scene;
    // Design points to target pixels for the pass being collected.
    AffineTransform _worldToTarget;
    SDL_Rect _viewport{0, 0, 0, 0};
    SDL_Color _lastClear{0, 0, 0, 255};
    FrameStats _lastStats;
    uint64_t _framesDrawn = 0;
    uint64_t _framesLeftOut = 0;
    // What the frame drawn last was made of (see drawFrame).
    uint64_t _shownSignature = 0;
    bool _shownFrameKnown = false;
    bool _installed = false;
    sdl::TexturePtr _captureTarget;
    int _captureWidth = 0;
    int _captureHeight = 0;
    StillPictures _stillPictures;
    bool _stillPicturesEnabled;
    // A frame's scene graph is being collected (not a capture's); counts those passes.
    bool _collectingFrame = false;
    uint64_t _framePasses = 0;
    // The picture being drawn, which the quads of its subtree tell what they sample.
    StillPictures::Picture* _drawingPicture = nullptr;
};

} // namespace engine
