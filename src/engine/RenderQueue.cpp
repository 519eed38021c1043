/*
 * Collects the quads of a pass as one command and four vertices each, then draws runs of
 * neighbours that share texture and blend mode. clear() starts a pass and addQuad() fills it,
 * noting whether quads already arrive in draw order. takeCoveringBottom() may drop the lowest quad
 * before submit() draws the rest. The order is settled once, by whichever of those two first finds
 * quads to handle, so all adding must be done by then.
 */
#include "engine/RenderQueue.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

constexpr const char* kTag = "render";

bool drawsBefore(RenderQueue::Layer layerA, float zA, RenderQueue::Layer layerB, float zB)
{
    // The layer outranks z: an Overlay quad at z -5 comes after a Scene quad at z 100.
    return layerA != layerB ? layerA < layerB : zA < zB;
}

bool sameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Within half a pixel of one of the two edges.
bool onEdge(float value, float low, float high)
{
    constexpr float kHalfPixel = 0.5f;
    return std::abs(value - low) <= kHalfPixel || std::abs(value - high) <= kHalfPixel;
}

// An axis-aligned rectangle of one opaque colour reaching every edge of width x height.
bool coversTarget(const SDL_Vertex* quad, float width, float height)
{
    float minX = quad[0].position.x;
    float maxX = minX;
    float minY = quad[0].position.y;
    float maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, quad[i].position.x);
        maxX = std::max(maxX, quad[i].position.x);
        minY = std::min(minY, quad[i].position.y);
        maxY = std::max(maxY, quad[i].position.y);
    }
    // Half a pixel of slack per side: on a target 800 wide, a quad from x 0.4 to 799.6 still
    // counts as reaching both edges.
    if (minX > 0.5f || minY > 0.5f || maxX < width - 0.5f || maxY < height - 0.5f) {
        return false;
    }
    // The bounding box alone is not enough. A diamond can have a box that fills the target, but
    // its top corner lies midway between minX and maxX, so it fails here.
    for (int i = 0; i < 4; ++i) {
        if (!onEdge(quad[i].position.x, minX, maxX) || !onEdge(quad[i].position.y, minY, maxY) ||
            !sameColor(quad[i].color, quad[0].color)) {
            return false;
        }
    }
    return quad[0].color.a == 255;
}

} // namespace

void RenderQueue::clear()
{
    _commands.clear();
    _vertices.clear();
    _inOrder = true;
    _sortedForDraw = false;
    // Null also tells appendQuadsAsText() that the pass has no draw order yet.
    _drawVertices = nullptr;
    _first = 0;
}

void RenderQueue::addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend,
                          float globalZ, Layer layer)
{
    if (!_commands.empty()) {
        const Command& last = _commands.back();
        // Comparing with the previous quad is enough: if no neighbours are out of order, the whole
        // list is in order. Equal z-orders do not clear the flag.
        if (drawsBefore(layer, globalZ, last.layer, last.globalZ)) {
            _inOrder = false;
        }
    }
    // The arrival number is also the way back to the vertices after sorting: arrival 3 owns
    // vertices 12 to 15.
    _commands.push_back(Command{layer, globalZ, static_cast<uint32_t>(_commands.size()), texture, blend});
    _vertices.insert(_vertices.end(), vertices, vertices + 4);
}

void RenderQueue::ensureIndices(size_t quads)
{
    // The table only grows, six indices per quad; quad 2 adds 8 9 10 10 11 8.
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

void RenderQueue::sortIntoDrawOrder()
{
    if (_sortedForDraw) {
        return;
    }
    _sortedForDraw = true;
    // Points into _vertices, so it holds only while that vector is not changed.
    _drawVertices = _vertices.data();
    if (_inOrder) {
        return;
    }
    // The arrival number makes the order total, so the unstable (allocation-free) sort keeps
    // equal z-orders in scene-graph order.
    std::sort(_commands.begin(), _commands.end(), [](const Command& a, const Command& b) {
        if (a.layer != b.layer) {
            return a.layer < b.layer;
        }
        if (a.globalZ != b.globalZ) {
            return a.globalZ < b.globalZ;
        }
        return a.arrival < b.arrival;
    });
    // The sort moved only the commands. If the first command now has arrival 2, vertices 8 to 11
    // are copied to places 0 to 3, so that command i again matches vertices i * 4 onwards.
    _sorted.resize(_vertices.size());
    for (size_t i = 0; i < _commands.size(); ++i) {
        std::copy_n(_vertices.begin() + static_cast<std::ptrdiff_t>(_commands[i].arrival) * 4, 4,
                    _sorted.begin() + static_cast<std::ptrdiff_t>(i) * 4);
    }
    _drawVertices = _sorted.data();
}

bool RenderQueue::takeCoveringBottom(float width, float height, SDL_Color& color)
{
    if (_first >= _commands.size()) {
        return false;
    }
    sortIntoDrawOrder();
    const Command& bottom = _commands[_first];
    const SDL_Vertex* quad = _drawVertices + _first * 4;
    // An opaque quad looks the same with NONE and BLEND, so a clear can replace it. Other modes
    // can mix in what lies beneath, and a texture has more than one colour to give.
    if (bottom.texture != nullptr || !coversTarget(quad, width, height) ||
        (bottom.blend != SDL_BLENDMODE_NONE && bottom.blend != SDL_BLENDMODE_BLEND)) {
        return false;
    }
    color = quad[0].color;
    // Skipping the command instead of erasing it keeps commands and vertices at matching
    // positions.
    ++_first;
    return true;
}

size_t RenderQueue::submit(SDL_Renderer* renderer)
{
    if (_first >= _commands.size()) {
        return 0;
    }
    sortIntoDrawOrder();
    const SDL_Vertex* vertices = _drawVertices;
    ensureIndices(_commands.size());
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;

    size_t calls = 0;
    size_t first = _first;
    while (first < _commands.size()) {
        SDL_Texture* texture = _commands[first].texture;
        const SDL_BlendMode blend = _commands[first].blend;
        // A batch stops at the first change of texture or blend mode; joining quads further on
        // would alter the draw order.
        size_t end = first + 1;
        while (end < _commands.size() && _commands[end].texture == texture && _commands[end].blend == blend) {
            ++end;
        }
        // SDL takes the blend mode from the texture for textured geometry and from the renderer's
        // draw state for the rest.
        if (texture) {
            SDL_SetTextureBlendMode(texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        const SDL_Vertex* batch = vertices + first * 4;
        size_t batchQuads = end - first;
        int textureWidth = 0;
        int textureHeight = 0;
        // After a split the batch is the splitter's pieces, which can outnumber the quads of the
        // pass, so the index table is checked again. That may reallocate it, hence _indices.data()
        // is read only in the draw call.
        if (software && texture &&
            SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
            _softwareSplitter.split(batch, batchQuads, textureWidth, textureHeight)) {
            batch = _softwareSplitter.vertices().data();
            batchQuads = _softwareSplitter.vertices().size() / 4;
            ensureIndices(batchQuads);
        }
        const int quads = static_cast<int>(batchQuads);
        // A failure is logged and the remaining batches still go out; the failed call is counted
        // too.
        if (SDL_RenderGeometry(renderer, texture, batch, quads * 4, _indices.data(), quads * 6) != 0) {
            log::warn(kTag, "SDL_RenderGeometry failed: %s", SDL_GetError());
        }
        ++calls;
        first = end;
    }
    return calls;
}

void RenderQueue::appendQuadsAsText(std::string& text) const
{
    if (_drawVertices == nullptr) {
        return;
    }
    std::vector<SDL_Texture*> textures;
    char number[64];
    for (size_t i = _first; i < _commands.size(); ++i) {
        const Command& command = _commands[i];
        size_t textureNumber = 0;
        if (command.texture) {
            const auto known = std::find(textures.begin(), textures.end(), command.texture);
            // Position in the list plus one, since 0 means untextured. With two textures known, a
            // new one is found at the end and gets number 3.
            textureNumber = static_cast<size_t>(known - textures.begin()) + 1;
            if (known == textures.end()) {
                textures.push_back(command.texture);
            }
        }
        std::snprintf(number, sizeof number, "quad %zu %d", textureNumber, static_cast<int>(command.blend));
        text += number;
        for (size_t v = i * 4; v < i * 4 + 4; ++v) {
            const SDL_Vertex& vertex = _drawVertices[v];
            std::snprintf(number, sizeof number, " %.3f %.3f %.6f %.6f %u %u %u %u", vertex.position.x,
                          vertex.position.y, vertex.tex_coord.x, vertex.tex_coord.y, vertex.color.r,
                          vertex.color.g, vertex.color.b, vertex.color.a);
            text += number;
        }
        text += '\n';
    }
}

} // namespace engine
