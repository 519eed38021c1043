// The quads of one drawing pass (a frame or a capture), collected while the scene graph is
// visited and drawn in one go at the end.
//
// Each quad carries a pass layer (scene, transition cover, overlay), its node's global z-order
// and its arrival; drawing orders them by layer, then global z-order, then arrival, so equal
// z-orders keep the scene-graph order. Consecutive quads with the same texture and blend mode
// go out as one SDL_RenderGeometry call (on the software renderer, with its large textured quads
// cut into pieces: see SoftwareQuadSplitter). Storage is kept from pass to pass: once the vectors
// have grown to the scene's size, a pass allocates nothing.
#pragma once

#include "engine/SoftwareQuadSplitter.h"

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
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
    // Draws everything queued, in order; returns the number of SDL_RenderGeometry calls.
    size_t submit(SDL_Renderer* renderer);
    size_t getQuadCount() const { return _commands.size(); }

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

    std::vector<Command> _commands;
    std::vector<SDL_Vertex> _vertices;
    // The vertices in draw order, when the arrival order was not already it.
    std::vector<SDL_Vertex> _sorted;
    // 0 1 2 2 3 0, 4 5 6 6 7 4, ...: shared by every batch, since each starts at its own vertex.
    std::vector<int> _indices;
    bool _inOrder = true;
    // On the software renderer, large textured quads go out cut into pieces it can fill.
    SoftwareQuadSplitter _softwareSplitter;
};

} // namespace engine
