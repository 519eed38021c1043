#include "engine/RenderQueue.h"

#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "render";

bool drawsBefore(RenderQueue::Layer layerA, float zA, RenderQueue::Layer layerB, float zB)
{
    return layerA != layerB ? layerA < layerB : zA < zB;
}

} // namespace

void RenderQueue::clear()
{
    _commands.clear();
    _vertices.clear();
    _inOrder = true;
}

void RenderQueue::addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend,
                          float globalZ, Layer layer)
{
    if (!_commands.empty()) {
        const Command& last = _commands.back();
        if (drawsBefore(layer, globalZ, last.layer, last.globalZ)) {
            _inOrder = false;
        }
    }
    _commands.push_back(Command{layer, globalZ, static_cast<uint32_t>(_commands.size()), texture, blend});
    _vertices.insert(_vertices.end(), vertices, vertices + 4);
}

void RenderQueue::ensureIndices(size_t quads)
{
    const size_t have = _indices.size() / 6;
    if (have >= quads) {
        return;
    }
    _indices.reserve(quads * 6);
    for (size_t q = have; q < quads; ++q) {
        const int base = static_cast<int>(q * 4);
        for (const int corner : {0, 1, 2, 2, 3, 0}) {
            _indices.push_back(base + corner);
        }
    }
}

size_t RenderQueue::submit(SDL_Renderer* renderer)
{
    if (_commands.empty()) {
        return 0;
    }
    const SDL_Vertex* vertices = _vertices.data();
    if (!_inOrder) {
        // The arrival number makes the order total, so the unstable (allocation-free) sort
        // keeps equal z-orders in scene-graph order.
        std::sort(_commands.begin(), _commands.end(), [](const Command& a, const Command& b) {
            if (a.layer != b.layer) {
                return a.layer < b.layer;
            }
            if (a.globalZ != b.globalZ) {
                return a.globalZ < b.globalZ;
            }
            return a.arrival < b.arrival;
        });
        _sorted.resize(_vertices.size());
        for (size_t i = 0; i < _commands.size(); ++i) {
            std::copy_n(_vertices.begin() + static_cast<std::ptrdiff_t>(_commands[i].arrival) * 4, 4,
                        _sorted.begin() + static_cast<std::ptrdiff_t>(i) * 4);
        }
        vertices = _sorted.data();
    }
    ensureIndices(_commands.size());
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;

    size_t calls = 0;
    size_t first = 0;
    while (first < _commands.size()) {
        SDL_Texture* texture = _commands[first].texture;
        const SDL_BlendMode blend = _commands[first].blend;
        size_t end = first + 1;
        while (end < _commands.size() && _commands[end].texture == texture && _commands[end].blend == blend) {
            ++end;
        }
        if (texture) {
            SDL_SetTextureBlendMode(texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        const SDL_Vertex* batch = vertices + first * 4;
        size_t batchQuads = end - first;
        int textureWidth = 0;
        int textureHeight = 0;
        if (software && texture &&
            SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
            _softwareSplitter.split(batch, batchQuads, textureWidth, textureHeight)) {
            batch = _softwareSplitter.vertices().data();
            batchQuads = _softwareSplitter.vertices().size() / 4;
            ensureIndices(batchQuads);
        }
        const int quads = static_cast<int>(batchQuads);
        if (SDL_RenderGeometry(renderer, texture, batch, quads * 4, _indices.data(), quads * 6) != 0) {
            log::warn(kTag, "SDL_RenderGeometry failed: %s", SDL_GetError());
        }
        ++calls;
        first = end;
    }
    return calls;
}

} // namespace engine
