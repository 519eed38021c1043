// The quads of one drawing pass (a frame or a capture), collected while the scene graph is
// visited and drawn in one go at the end.
//
// Each quad carries a pass layer (scene, transition cover, overlay), its node's global z-order
// and its arrival; drawing orders them by layer, then global z-order, then arrival, so equal
// z-orders keep the scene-graph order. Storage is kept from pass to pass: once the vectors have
// grown to the scene's size, a pass allocates nothing.
//
// Quads go out in as few SDL_RenderGeometry calls as the order allows: a quad joins the last
// call of its texture and blend mode even when quads of other calls lie between, as long as it
// overlaps none of them (quads whose pixels are apart may be drawn in either order, so the
// picture is the same). A blended quad whose texture is transparent around its ink (a label's
// text in its line box) counts only its ink there, since it leaves every other pixel as it was. Quads wholly
// outside the clip rectangle are left out. On GL a quad that reaches past the target's edge is cut to it
// first (QuadClipper): Mesa's software GL clips a call with any such triangle through a path several times as
// costly per vertex, for the whole call. One that cannot be cut exactly (corners of different colours) goes
// in a call of its own kind instead. On the software renderer large textured quads are cut into pieces
// (SoftwareQuadSplitter).
//
// A frame usually starts with an opaque background filling the screen; takeCoveringBottom()
// hands its colour to the caller's clear, which paints it at no cost, instead of filling every
// pixel twice.
//
// A copy (addCopy) is a whole texture put one texel to one pixel on a rectangle of whole pixels:
// it goes out on its own, through the caller's Copier when it has a faster way (a framebuffer
// blit on GL), else through SDL_RenderCopy, which SDL's software renderer does as a plain copy of
// rows where it would fill two triangles texel by texel.
#pragma once

#include "engine/gfx/SoftwareQuadSplitter.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class RenderQueue
{
public:
    enum class Layer : uint8_t
    {
        Scene = 0,
        Cover = 1, // the colour of a scene transition, above both scenes
        Overlay = 2, // drawn above every scene
        Bars = 3, // the letterbox bars, above everything
    };

    // Draws a copy its own way; false leaves it to SDL_RenderCopy.
    class Copier
    {
    public:
        virtual bool copy(SDL_Texture* texture, const SDL_Rect& where, SDL_BlendMode blend) = 0;

    protected:
        Copier() = default;
        ~Copier() = default;
        Copier(const Copier&) = default;
        Copier& operator=(const Copier&) = default;
    };

    void clear();
    // vertices: bottom-left, bottom-right, top-right, top-left, in target pixels.
    void addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend, float globalZ,
                 Layer layer);
    // The same, for a quad whose texture is wholly transparent outside `ink` (target pixels):
    // blended or added, the quad changes no pixel beyond it, so only that part counts when
    // quads are regrouped.
    void addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend, float globalZ,
                 Layer layer, const SDL_FRect& ink);
    // The whole texture onto `where`, one texel to one pixel (see the class comment).
    void addCopy(SDL_Texture* texture, const SDL_Rect& where, SDL_BlendMode blend, float globalZ,
                 Layer layer);
    // The first quad to be drawn is an opaque copy covering `area`: nothing drawn before it shows.
    [[nodiscard]] bool bottomIsOpaqueCopyOver(const SDL_FRect& area);
    // When the bottom quad of the pass is untextured, opaque, of one colour and covers `area`
    // (target pixels), it leaves the pass and `color` is its colour; false leaves the pass as it
    // was.
    [[nodiscard]] bool takeCoveringBottom(const SDL_FRect& area, SDL_Color& color);
    // Draws everything queued as if in order, within the renderer's current viewport and clip
    // rectangle; returns the number of SDL_RenderGeometry calls.
    size_t submit(SDL_Renderer* renderer, Copier* copier = nullptr);
    size_t getQuadCount() const { return _commands.size(); }
    // True when every quad queued lies in one layer at one global z-order, which is then in
    // `globalZ` (left as it is when nothing is queued): the pass may then be drawn beforehand as
    // one picture and put in that place among other quads.
    [[nodiscard]] bool liesAtOneDepth(float& globalZ) const;
    // A digest of everything queued (textures, blend modes, order, vertices, inks): two passes
    // with the same signature draw the same pixels from the same textures. Taken before submit.
    uint64_t signature() const;
    // Folds one more value into a signature.
    static uint64_t mixIntoSignature(uint64_t signature, uint64_t value);
    // One line per quad of the pass in its order (after submit; every quad queued, also those
    // left out or regrouped by the draw): "quad T B" with T the texture's number in the pass
    // (0 = untextured, 1 = the first texture met, ...) and B the SDL blend mode, then
    // x y u v r g b a for each of the four vertices.
    void appendQuadsAsText(std::string& text) const;

private:
    struct Command
    {
        SDL_Texture* texture;
        float globalZ;
        uint32_t arrival;
        SDL_BlendMode blend;
        // Into _inks; kNoInk when the whole quad may change pixels.
        uint32_t ink;
        Layer layer;
        bool copy;
    };
    // A quad's extent in target pixels.
    struct Box
    {
        float minX;
        float minY;
        float maxX;
        float maxY;
    };
    // The quads of one SDL_RenderGeometry call, chained through _nextInCall in draw order.
    struct Call
    {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        bool beyondTarget;
        bool copy;
        Box bounds;
        uint32_t firstQuad;
        uint32_t lastQuad;
    };
    // Where a quad's vertices are: its own four, or pieces cut to the target in _clippedVertices.
    struct Piece
    {
        uint32_t first; // into _clippedVertices, or kWhole
        uint32_t count; // vertices
    };
    static constexpr uint32_t kNoQuad = UINT32_MAX;
    static constexpr uint32_t kWhole = UINT32_MAX;
    static constexpr uint32_t kNoInk = UINT32_MAX;

    static Box boxOf(const SDL_Vertex* quad);
    static bool covers(const SDL_Vertex* quad, const SDL_FRect& area);
    // The part of a quad's box within its ink.
    static Box inkOf(const Box& geometry, const Box& ink);
    // The two boxes are not kept apart by a safe margin.
    static bool meet(const Box& a, const Box& b);
    // Nothing of `box` can reach a pixel of `area`.
    static bool outside(const Box& box, const Box& area);
    static bool within(const Box& box, const Box& area);

    void ensureIndices(size_t quads);
    // Puts the commands, and the vertices _drawVertices points to, in draw order.
    void sortIntoDrawOrder();
    // Spreads the quads from _first on over _calls (see the class comment).
    void groupIntoCalls(const Box& visible, const Box& target, bool clipsBeyondTarget);
    // The call that `quad` may join: the last one of its kind that it can reach without passing
    // over a quad it overlaps; _calls.size() when there is none.
    size_t callToJoin(uint32_t quad, const Box& box, bool beyondTarget) const;
    // Cuts the quad to the target into _clippedVertices; false when it must go out whole.
    [[nodiscard]] bool clipToTarget(size_t quad, const SDL_FRect& target);
    void draw(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex* vertices,
              size_t quads, bool software);
    static void drawCopy(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend,
                         const SDL_Vertex* vertices, Copier* copier);

    std::vector<Command> _commands;
    std::vector<SDL_Vertex> _vertices;
    // The parts of quads outside which they change no pixel, for the quads that have one.
    std::vector<Box> _inks;
    // The vertices in draw order, when the arrival order was not already it.
    std::vector<SDL_Vertex> _sorted;
    // 0 1 2 2 3 0, 4 5 6 6 7 4, ...: shared by every batch, since each starts at its own vertex.
    std::vector<int> _indices;
    bool _inOrder = true;
    bool _sortedForDraw = false;
    const SDL_Vertex* _drawVertices = nullptr;
    // Commands before this one were taken out of the pass (the covering bottom quad).
    size_t _first = 0;
    // Per command in draw order: its extent, and the next quad of its call.
    std::vector<Box> _boxes;
    std::vector<uint32_t> _nextInCall;
    std::vector<Piece> _pieces;
    std::vector<SDL_Vertex> _clippedVertices;
    std::vector<Call> _calls;
    // One call's vertices, gathered.
    std::vector<SDL_Vertex> _callVertices;
    // On the software renderer, large textured quads go out cut into pieces it can fill.
    SoftwareQuadSplitter _softwareSplitter;
};

} // namespace engine
