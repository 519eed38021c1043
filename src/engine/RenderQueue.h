// The quads of one drawing pass (a frame or a capture), collected while the scene graph is
// visited and drawn in one go at the end.
//
// Each quad carries a pass layer (scene, transition cover, overlay), its node's global z-order
// and its arrival; drawing orders them by layer, then global z-order, then arrival, so equal
// z-orders keep the scene-graph order. Consecutive quads with the same texture and blend mode
// go out as one SDL_RenderGeometry call (on the software renderer, with its large textured quads
// cut into pieces: see SoftwareQuadSplitter). Storage is kept from pass to pass: once the vectors
// have grown to the scene's size, a pass allocates nothing.
//
// A frame usually starts with an opaque background filling the screen; takeCoveringBottom()
// hands its colour to the caller's clear, which paints it at no cost, instead of filling every
// pixel twice.
#pragma once

#include "engine/SoftwareQuadSplitter.h"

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
    };

    void clear();
    // vertices: bottom-left, bottom-right, top-right, top-left, in target pixels.
    void addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend, float globalZ,
                 Layer layer);
    // When the bottom quad of the pass is untextured, opaque, of one colour and covers the
    // rectangle (0, 0) to (width, height) in target pixels, it leaves the pass and `color` is its
    // colour; false leaves the pass as it was.
    bool takeCoveringBottom(float width, float height, SDL_Color& color);
    // Draws everything queued, in order; returns the number of SDL_RenderGeometry calls.
    size_t submit(SDL_Renderer* renderer);
    size_t getQuadCount() const { return _commands.size(); }
    // One line per quad of the pass as drawn (after submit): "quad T B" with T the texture's
    // number in the pass (0 = untextured, 1 = the first texture met, ...) and B the SDL blend
    // mode, then x y u v r g b a for each of the four vertices.
    void appendQuadsAsText(std::string& text) const;

private:
    struct Command
    {
        Layer layer;
        float globalZ;
        uint32_t arrival;
        SDL_Texture* texture;
        SDL_BlendMode blend;
    };
    void ensureIndices(size_t quads);
    // Puts the commands, and the vertices _drawVertices points to, in draw order.
    void sortIntoDrawOrder();

    std::vector<Command> _commands;
    std::vector<SDL_Vertex> _vertices;
    // The vertices in draw order, when the arrival order was not already it.
    std::vector<SDL_Vertex> _sorted;
    // 0 1 2 2 3 0, 4 5 6 6 7 4, ...: shared by every batch, since each starts at its own vertex.
    std::vector<int> _indices;
    bool _inOrder = true;
    bool _sortedForDraw = false;
    const SDL_Vertex* _drawVertices = nullptr;
    // Commands before this one were taken out of the pass (the covering bottom quad).
    size_t _first = 0;
    // On the software renderer, large textured quads go out cut into pieces it can fill.
    SoftwareQuadSplitter _softwareSplitter;
};

} // namespace engine
