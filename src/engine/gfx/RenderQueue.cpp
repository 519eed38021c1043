/*
 * Gathers the quads of a pass, puts them in draw order and sends them to SDL merged into shared
 * calls. addQuad and addCopy fill _commands and, four per command, _vertices in arrival order;
 * sortIntoDrawOrder then sorts the commands and points _drawVertices at vertices in the same
 * order. takeCoveringBottom can lift quads off the bottom by advancing _first, and submit groups
 * what remains and draws it. While grouping, the per-quad arrays are indexed by draw position, not
 * by arrival. The buffers keep their room between passes, and clear has to come before the next
 * pass is filled.
 */
#include "engine/gfx/RenderQueue.h"

#include "engine/base/Log.h"
#include "engine/gfx/QuadClipper.h"
#include "engine/gfx/VertexChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

constexpr const char* kTag = "render";

// Strict order: the layer decides first and z only within a layer, and two equal quads are not
// before one another, so a run of equal depths still counts as in order.
bool drawsBefore(RenderQueue::Layer layerA, float zA, RenderQueue::Layer layerB, float zB)
{
    return layerA != layerB ? layerA < layerB : zA < zB;
}

// Within half a pixel of one of the two edges.
bool onEdge(float value, float low, float high)
{
    constexpr float kHalfPixel = 0.5f;
    return std::abs(value - low) <= kHalfPixel || std::abs(value - high) <= kHalfPixel;
}

// Quads closer than this (in pixels) are taken to overlap: well beyond the reach of any
// rasteriser's rounding, so two quads kept apart never share a pixel.
constexpr float kOverlapMargin = 1.0f;
// Limit for one quad's whole search in callToJoin, counted across calls: the 49th comparison gives
// up. Giving up costs an extra call and leaves the picture unchanged.
constexpr size_t kMaxOverlapChecks = 48;

// Room for `size` elements, at least doubling when it must grow: a scene that gains a quad now
// and then (snow, a wave) reallocates a few times in all rather than at every new maximum. The
// first room is for more quads than the busiest screen of the game shows (about 600), so that
// screens filling up during play allocate nothing.
constexpr size_t kFirstQuads = 1024;
template <typename T> void reserveGeometric(std::vector<T>& values, size_t size, size_t first = kFirstQuads)
{
    if (size > values.capacity()) {
        // With a capacity of 1024, asking for 1025 gives max(1025, 2048, 1024) = 2048.
        values.reserve(std::max({size, values.capacity() * 2, first}));
    }
}

} // namespace

// For a rotated quad the box is larger than the quad itself, so tests made with it may report an
// overlap that is not there, which costs a call but keeps the order right.
RenderQueue::Box RenderQueue::boxOf(const SDL_Vertex* quad)
{
    Box box{quad[0].position.x, quad[0].position.y, quad[0].position.x, quad[0].position.y};
    for (int i = 1; i < 4; ++i) {
        box.minX = std::min(box.minX, quad[i].position.x);
        box.minY = std::min(box.minY, quad[i].position.y);
        box.maxX = std::max(box.maxX, quad[i].position.x);
        box.maxY = std::max(box.maxY, quad[i].position.y);
    }
    return box;
}

// An axis-aligned rectangle of one opaque colour reaching every edge of the area.
bool RenderQueue::covers(const SDL_Vertex* quad, const SDL_FRect& area)
{
    const Box box = boxOf(quad);
    // Half a pixel of slack: on an area from 0 to 800, a quad from 0.4 to 799.6 still takes in the
    // centres of the first and last pixels, at 0.5 and 799.5.
    if (box.minX > area.x + 0.5f || box.minY > area.y + 0.5f || box.maxX < area.x + area.w - 0.5f ||
        box.maxY < area.y + area.h - 0.5f) {
        return false;
    }
    // Each corner has to sit at a side of the box on both axes, which rejects a rotated quad: a
    // diamond's top corner has its x halfway between the sides.
    for (int i = 0; i < 4; ++i) {
        if (!onEdge(quad[i].position.x, box.minX, box.maxX) ||
            !onEdge(quad[i].position.y, box.minY, box.maxY) || !sameColor(quad[i].color, quad[0].color)) {
            return false;
        }
    }
    // One corner's alpha is enough, since the loop has shown that the four colours are the same.
    return quad[0].color.a == 255;
}

// Written so that a box with a NaN corner meets everything and lies outside nothing: such a quad
// keeps its place.
bool RenderQueue::meet(const Box& a, const Box& b)
{
    // Apart means a gap of at least the margin on some axis: a box ending at 10 and one starting
    // at 11 are apart, but one starting at 10.5 counts as meeting it.
    return !(a.maxX + kOverlapMargin <= b.minX || b.maxX + kOverlapMargin <= a.minX ||
             a.maxY + kOverlapMargin <= b.minY || b.maxY + kOverlapMargin <= a.minY);
}

// A NaN in either keeps the whole quad.
RenderQueue::Box RenderQueue::inkOf(const Box& geometry, const Box& ink)
{
    if (!(ink.minX <= ink.maxX && ink.minY <= ink.maxY)) {
        return geometry;
    }
    return Box{std::max(geometry.minX, ink.minX), std::max(geometry.minY, ink.minY),
               std::min(geometry.maxX, ink.maxX), std::min(geometry.maxY, ink.maxY)};
}

bool RenderQueue::outside(const Box& box, const Box& area)
{
    // Boxes that only touch share no area, so a box ending at x = 0 is outside an area starting at
    // 0.
    return box.maxX <= area.minX || box.minX >= area.maxX || box.maxY <= area.minY || box.minY >= area.maxY;
}

bool RenderQueue::within(const Box& box, const Box& area)
{
    return box.minX >= area.minX && box.minY >= area.minY && box.maxX <= area.maxX && box.maxY <= area.maxY;
}

void RenderQueue::clear()
{
    // Clearing the vectors keeps their capacity, so the next pass refills the same storage.
    _commands.clear();
    _vertices.clear();
    _inks.clear();
    _inOrder = true;
    _sortedForDraw = false;
    // Null until the next sort, which is how appendQuadsAsText knows that there is no draw order
    // to write yet.
    _drawVertices = nullptr;
    _first = 0;
}

void RenderQueue::addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend,
                          float globalZ, Layer layer)
{
    // Comparing with the last command alone is enough: while no quad comes before its predecessor,
    // the whole list is sorted. Depths 0, 1, 1 keep the flag; a following 0 drops it, and it stays
    // down until clear.
    if (!_commands.empty()) {
        const Command& last = _commands.back();
        if (drawsBefore(layer, globalZ, last.layer, last.globalZ)) {
            _inOrder = false;
        }
    }
    // A quad queued after the pass was put in draw order (a letterbox bar) puts it in order again.
    _sortedForDraw = false;
    reserveGeometric(_commands, _commands.size() + 1);
    // The arrival number is the command count before the push, so the quad's vertices start at
    // arrival * 4 in _vertices, even after the commands have been sorted.
    _commands.push_back(
        Command{texture, globalZ, static_cast<uint32_t>(_commands.size()), blend, kNoInk, layer, false});
    reserveGeometric(_vertices, _vertices.size() + 4, kFirstQuads * 4);
    for (const SDL_Vertex& vertex : vertices) {
        _vertices.push_back(vertex);
    }
}

void RenderQueue::addQuad(const SDL_Vertex (&vertices)[4], SDL_Texture* texture, SDL_BlendMode blend,
                          float globalZ, Layer layer, const SDL_FRect& ink)
{
    // Queued first so that _commands.back() below is this quad's command. The ink only narrows the
    // tests for visibility and overlap; the quad is still drawn with its full geometry.
    addQuad(vertices, texture, blend, globalZ, layer);
    // A transparent texel copied over a pixel, or multiplied into it, still changes it.
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) {
        return;
    }
    reserveGeometric(_inks, _inks.size() + 1);
    _commands.back().ink = static_cast<uint32_t>(_inks.size());
    // Kept as edges rather than a size: x = 10 and w = 20 become 10 to 30.
    _inks.push_back(Box{ink.x, ink.y, ink.x + ink.w, ink.y + ink.h});
}

void RenderQueue::addCopy(SDL_Texture* texture, const SDL_Rect& where, SDL_BlendMode blend, float globalZ,
                          Layer layer)
{
    const float left = static_cast<float>(where.x);
    const float top = static_cast<float>(where.y);
    const float right = static_cast<float>(where.x + where.w);
    const float bottom = static_cast<float>(where.y + where.h);
    const SDL_Color white{255, 255, 255, 255};
    // The quad order used everywhere here, with v = 1 at the bottom. A rectangle at (10, 20) of 30
    // x 40 gives (10, 60), (40, 60), (40, 20), (10, 20).
    const SDL_Vertex vertices[4] = {{{left, bottom}, white, {0.0f, 1.0f}},
                                    {{right, bottom}, white, {1.0f, 1.0f}},
                                    {{right, top}, white, {1.0f, 0.0f}},
                                    {{left, top}, white, {0.0f, 0.0f}}};
    addQuad(vertices, texture, blend, globalZ, layer);
    // The mark gives the quad a call of its own in groupIntoCalls and sends it through drawCopy,
    // which rebuilds the rectangle from the corners.
    _commands.back().copy = true;
}

// Sorts first, because the bottom quad is only known in draw order. Opaque here means
// SDL_BLENDMODE_NONE: the copy replaces what is beneath whatever its texture's alpha. Unlike
// covers, this allows no slack at the edges, and the quad stays in the queue.
bool RenderQueue::bottomIsOpaqueCopyOver(const SDL_FRect& area)
{
    if (_first >= _commands.size()) {
        return false;
    }
    sortIntoDrawOrder();
    const Command& bottom = _commands[_first];
    const Box box = boxOf(_drawVertices + _first * 4);
    return bottom.copy && bottom.blend == SDL_BLENDMODE_NONE && box.minX <= area.x && box.minY <= area.y &&
           box.maxX >= area.x + area.w && box.maxY >= area.y + area.h;
}

// Both z and layer must agree, though only z is handed back. An empty queue answers true and
// leaves globalZ as it was, so the caller has to give it a value beforehand.
bool RenderQueue::liesAtOneDepth(float& globalZ) const
{
    if (_first >= _commands.size()) {
        return true;
    }
    const Command& first = _commands[_first];
    for (size_t i = _first + 1; i < _commands.size(); ++i) {
        if (_commands[i].globalZ != first.globalZ || _commands[i].layer != first.layer) {
            return false;
        }
    }
    globalZ = first.globalZ;
    return true;
}

uint64_t RenderQueue::mixIntoSignature(uint64_t signature, uint64_t value)
{
    // An odd multiplier loses no information modulo 2^64, but its carries only move upwards; the
    // shift below brings the high bits back down so that they affect later rounds.
    signature = (signature ^ value) * 0x9E3779B97F4A7C15ull;
    return signature ^ (signature >> 29);
}

// Depends on the order of _commands, which sorting changes while _vertices stays in arrival order.
// Two signatures can therefore be compared only when both were taken at the same stage, before or
// after the sort.
uint64_t RenderQueue::signature() const
{
    // Word by word, field by field: the commands' padding bytes hold no defined value.
    uint64_t hash = 0x243F6A8885A308D3ull;
    const auto mix = [&hash](uint64_t value) { hash = mixIntoSignature(hash, value); };
    // Compares bit patterns, not values: 0.0 and -0.0 are equal as floats but give different
    // signatures.
    const auto bitsOf = [](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return static_cast<uint64_t>(bits);
    };
    mix(_commands.size());
    for (const Command& command : _commands) {
        mix(reinterpret_cast<uintptr_t>(command.texture));
        mix(bitsOf(command.globalZ) | static_cast<uint64_t>(command.blend) << 32);
        // Ink takes bits 0 to 31, the layer starts at bit 32 and the copy mark at bit 40, so the
        // layer's value must stay below 256 to keep the fields apart.
        mix(static_cast<uint64_t>(command.ink) | static_cast<uint64_t>(command.layer) << 32 |
            static_cast<uint64_t>(command.copy) << 40);
    }
    for (const SDL_Vertex& vertex : _vertices) {
        mix(bitsOf(vertex.position.x) | bitsOf(vertex.position.y) << 32);
        mix(bitsOf(vertex.tex_coord.x) | bitsOf(vertex.tex_coord.y) << 32);
        mix(static_cast<uint64_t>(vertex.color.r) | static_cast<uint64_t>(vertex.color.g) << 8 |
            static_cast<uint64_t>(vertex.color.b) << 16 | static_cast<uint64_t>(vertex.color.a) << 24);
    }
    for (const Box& ink : _inks) {
        mix(bitsOf(ink.minX) | bitsOf(ink.minY) << 32);
        mix(bitsOf(ink.maxX) | bitsOf(ink.maxY) << 32);
    }
    return hash;
}

// The pattern depends only on a quad's number, so the list only ever grows and serves every call
// from its start. Quad 1 gives 4 5 6 6 7 4: two triangles sharing the diagonal from bottom-left to
// top-right.
void RenderQueue::ensureIndices(size_t quads)
{
    const size_t have = _indices.size() / 6;
    if (have >= quads) {
        return;
    }
    // The first request, even for 3 quads, builds indices for 1024, which is 6144 entries.
    const size_t want = std::max({quads, have * 2, kFirstQuads});
    _indices.reserve(want * 6);
    for (size_t q = have; q < want; ++q) {
        const int base = static_cast<int>(q * 4);
        for (const int corner : {0, 1, 2, 2, 3, 0}) {
            _indices.push_back(base + corner);
        }
    }
}

// Costs nothing when repeated, until addQuad drops the flag. That reset is also needed because a
// push can move _vertices and leave _drawVertices pointing at the old storage.
void RenderQueue::sortIntoDrawOrder()
{
    if (_sortedForDraw) {
        return;
    }
    _sortedForDraw = true;
    _drawVertices = _vertices.data();
    // In order already: the arrival vertices serve as the draw vertices, without a copy.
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
    reserveGeometric(_sorted, _vertices.size(), kFirstQuads * 4);
    _sorted.resize(_vertices.size());
    // The commands have moved but _vertices has not. Depths 2, 0, 1 sort to arrivals 1, 2, 0, so
    // the first slot of _sorted takes vertices 4 to 7.
    for (size_t i = 0; i < _commands.size(); ++i) {
        std::copy_n(_vertices.begin() + static_cast<std::ptrdiff_t>(_commands[i].arrival) * 4, 4,
                    _sorted.begin() + static_cast<std::ptrdiff_t>(i) * 4);
    }
    _drawVertices = _sorted.data();
}

// Advancing _first means that submit no longer draws this quad, so its colour has to reach the
// area by the caller's hand. A second call looks at the next quad up; on false, colour and queue
// position are unchanged.
bool RenderQueue::takeCoveringBottom(const SDL_FRect& area, SDL_Color& color)
{
    if (_first >= _commands.size()) {
        return false;
    }
    sortIntoDrawOrder();
    const Command& bottom = _commands[_first];
    const SDL_Vertex* quad = _drawVertices + _first * 4;
    // With alpha 255, NONE and BLEND both leave exactly the quad's colour. Other modes would mix
    // in what lies beneath, and a texture's pixels are not known from the vertex colour.
    if (bottom.texture != nullptr || !covers(quad, area) ||
        (bottom.blend != SDL_BLENDMODE_NONE && bottom.blend != SDL_BLENDMODE_BLEND)) {
        return false;
    }
    color = quad[0].color;
    ++_first;
    return true;
}

size_t RenderQueue::submit(SDL_Renderer* renderer, Copier* copier)
{
    if (_first >= _commands.size()) {
        return 0;
    }
    sortIntoDrawOrder();
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_Rect viewport{0, 0, 0, 0};
    SDL_RenderGetViewport(renderer, &viewport);
    // Starts at 0, 0 wherever the viewport lies, since SDL takes drawing coordinates relative to
    // it.
    const Box target{0.0f, 0.0f, static_cast<float>(viewport.w), static_cast<float>(viewport.h)};
    Box visible = target;
    // With clipping off SDL reports an empty rectangle, which would make every quad invisible, so
    // the rectangle is read only when clipping is on.
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{0, 0, 0, 0};
        SDL_RenderGetClipRect(renderer, &clip);
        visible = Box{std::max(target.minX, static_cast<float>(clip.x)),
                      std::max(target.minY, static_cast<float>(clip.y)),
                      std::min(target.maxX, static_cast<float>(clip.x + clip.w)),
                      std::min(target.maxY, static_cast<float>(clip.y + clip.h))};
    }
    // Quads are dropped against the visible part but cut against the whole target. SDL's software
    // renderer gets no cutting, so there beyondTarget is false for all calls.
    groupIntoCalls(visible, target, !software);

    // Sized once for the most a frame can gather and then only written: plain copies, without
    // the vector's bookkeeping for every quad.
    const size_t most = (_commands.size() - _first) * 4 + _clippedVertices.size();
    // An upper bound for any single call, as a quad adds either its own four vertices or its cut
    // pieces: 10 quads with 36 clipped vertices need at most 76.
    if (_callVertices.size() < most) {
        reserveGeometric(_callVertices, most, kFirstQuads * 4);
        _callVertices.resize(_callVertices.capacity());
    }
    for (const Call& call : _calls) {
        if (call.copy) {
            drawCopy(renderer, call.texture, call.blend,
                     _drawVertices + static_cast<size_t>(call.firstQuad) * 4, copier);
            continue;
        }
        // Each call is gathered from the start of the same buffer, so it has to be drawn before
        // the next one is gathered.
        SDL_Vertex* out = _callVertices.data();
        // Follows the call's chain from quad to quad, in draw order, until kNoQuad.
        for (uint32_t quad = call.firstQuad; quad != kNoQuad; quad = _nextInCall[quad]) {
            const Piece& piece = _pieces[quad];
            const SDL_Vertex* vertices = piece.first == kWhole ? _drawVertices + static_cast<size_t>(quad) * 4
                                                               : _clippedVertices.data() + piece.first;
            out = std::copy_n(vertices, piece.count, out);
        }
        const auto gathered = static_cast<size_t>(out - _callVertices.data());
        draw(renderer, call.texture, call.blend, _callVertices.data(), gathered / 4, software);
    }
    return _calls.size();
}

void RenderQueue::groupIntoCalls(const Box& visible, const Box& target, bool clipsBeyondTarget)
{
    _calls.clear();
    reserveGeometric(_calls, _commands.size());
    reserveGeometric(_boxes, _commands.size());
    reserveGeometric(_nextInCall, _commands.size());
    reserveGeometric(_pieces, _commands.size());
    // Sized for all commands, including those below _first, so that a draw position indexes these
    // arrays and _commands alike.
    _boxes.resize(_commands.size());
    _nextInCall.resize(_commands.size());
    _pieces.resize(_commands.size());
    _clippedVertices.clear();
    const SDL_FRect targetRect{target.minX, target.minY, target.maxX - target.minX,
                               target.maxY - target.minY};
    for (size_t i = _first; i < _commands.size(); ++i) {
        const Command& command = _commands[i];
        const SDL_Vertex* vertices = _drawVertices + i * 4;
        const Box geometry = boxOf(vertices);
        Box box = command.ink == kNoInk ? geometry : inkOf(geometry, _inks[command.ink]);
        _nextInCall[i] = kNoQuad;
        _pieces[i] = Piece{kWhole, 4};
        // Joins no call, so it is neither drawn nor compared with later quads.
        if (outside(box, visible)) {
            _boxes[i] = box;
            continue;
        }
        // What the rasteriser clips is the whole quad, ink or not.
        bool beyondTarget = !command.copy && clipsBeyondTarget && !within(geometry, target);
        // When the cut is refused, the quad stays whole and beyondTarget stays true, so it can
        // share a call only with other quads reaching past the target.
        if (beyondTarget && clipToTarget(i, targetRect)) {
            beyondTarget = false;
            // Only the part within the target is drawn now, so the overlap tests use the smaller
            // box.
            box = Box{std::max(box.minX, target.minX), std::max(box.minY, target.minY),
                      std::min(box.maxX, target.maxX), std::min(box.maxY, target.maxY)};
            // A rotated quad can have a box that reaches into the target while the quad itself
            // passes the corner by.
            if (_pieces[i].count == 0) {
                _boxes[i] = box;
                continue;
            }
        }
        _boxes[i] = box;
        const auto quad = static_cast<uint32_t>(i);
        // An index equal to the number of calls means a new call. Copies always take one, as they
        // are not drawn as geometry.
        const size_t join = command.copy ? _calls.size() : callToJoin(quad, box, beyondTarget);
        if (join == _calls.size()) {
            _calls.push_back(
                Call{command.texture, command.blend, beyondTarget, command.copy, box, quad, quad});
            continue;
        }
        Call& call = _calls[join];
        // Added at the tail, so the chain keeps draw order: when quad 5 joins a call holding 0 and
        // 3, 3 links to 5 and 5 becomes the last.
        _nextInCall[call.lastQuad] = quad;
        call.lastQuad = quad;
        call.bounds = Box{std::min(call.bounds.minX, box.minX), std::min(call.bounds.minY, box.minY),
                          std::max(call.bounds.maxX, box.maxX), std::max(call.bounds.maxY, box.maxY)};
    }
}

bool RenderQueue::clipToTarget(size_t quad, const SDL_FRect& target)
{
    const size_t at = _clippedVertices.size();
    // Two triangles of at most seven corners each: six pieces of four vertices.
    constexpr size_t kMostVertices = 24;
    // Making room for the most a cut can yield keeps the clipper's appends from reallocating one
    // by one.
    reserveGeometric(_clippedVertices, at + kMostVertices);
    if (!QuadClipper::clip(_drawVertices + quad * 4, target, _clippedVertices)) {
        return false;
    }
    // An offset rather than a pointer, because later cuts can move _clippedVertices. The count is
    // 0 when nothing of the quad was left.
    _pieces[quad] = Piece{static_cast<uint32_t>(at), static_cast<uint32_t>(_clippedVertices.size() - at)};
    return true;
}

// Searches from the newest call back. Joining an older call draws the quad before the calls after
// it, which is allowed only if it meets none of their quads. With calls A and B, a quad matching A
// joins it when clear of everything in B; otherwise it starts a third call.
size_t RenderQueue::callToJoin(uint32_t quad, const Box& box, bool beyondTarget) const
{
    const Command& command = _commands[quad];
    size_t checks = 0;
    for (size_t k = _calls.size(); k-- > 0;) {
        const Call& call = _calls[k];
        // Tested before any overlap: the quad goes last in the call it joins, so lying over that
        // call's own quads is no obstacle.
        if (call.texture == command.texture && call.blend == command.blend &&
            call.beyondTarget == beyondTarget && !call.copy) {
            return k;
        }
        // The bounds enclose the boxes of the call's quads, so one test can pass over the whole
        // call without using up any checks.
        if (!meet(call.bounds, box)) {
            continue;
        }
        for (uint32_t other = call.firstQuad; other != kNoQuad; other = _nextInCall[other]) {
            // A scene of many small interleaved calls would make this quadratic; past a few
            // dozen comparisons the quad simply starts a call of its own.
            if (++checks > kMaxOverlapChecks || meet(_boxes[other], box)) {
                return _calls.size();
            }
        }
    }
    return _calls.size();
}

void RenderQueue::draw(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend,
                       const SDL_Vertex* vertices, size_t quads, bool software)
{
    // SDL keeps the blend mode on the texture for textured geometry and on the renderer for plain
    // colour, so it is set where this call will read it.
    if (texture) {
        SDL_SetTextureBlendMode(texture, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, blend);
    }
    int textureWidth = 0;
    int textureHeight = 0;
    // When the splitter returns true, its own vertices replace the gathered ones; they live in
    // _softwareSplitter and have to stay untouched until the call below.
    if (software && texture &&
        SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) == 0 &&
        _softwareSplitter.split(vertices, quads, textureWidth, textureHeight)) {
        vertices = _softwareSplitter.vertices().data();
        quads = _softwareSplitter.vertices().size() / 4;
    }
    // Comes after the split, which can change the number of quads.
    ensureIndices(quads);
    const int count = static_cast<int>(quads);
    // A failure is logged and the pass goes on with its next call.
    if (SDL_RenderGeometry(renderer, texture, vertices, count * 4, _indices.data(), count * 6) != 0) {
        log::warn(kTag, "SDL_RenderGeometry failed: %s", SDL_GetError());
    }
}

// Undoes addCopy's conversion: corners (10, 60) and (40, 20) give back the rectangle at (10, 20)
// of 30 x 40.
void RenderQueue::drawCopy(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend,
                           const SDL_Vertex* vertices, Copier* copier)
{
    // The corners addCopy made: bottom-left, then top-right.
    const SDL_Rect where{static_cast<int>(vertices[0].position.x), static_cast<int>(vertices[2].position.y),
                         static_cast<int>(vertices[2].position.x - vertices[0].position.x),
                         static_cast<int>(vertices[0].position.y - vertices[2].position.y)};
    // The copier has first say; without one, or when it returns false, SDL_RenderCopy does the
    // work.
    if (copier != nullptr && copier->copy(texture, where, blend)) {
        return;
    }
    SDL_SetTextureBlendMode(texture, blend);
    if (SDL_RenderCopy(renderer, texture, nullptr, &where) != 0) {
        log::warn(kTag, "SDL_RenderCopy failed: %s", SDL_GetError());
    }
}

// Writes the quads from _first on in draw order. Call it after a sort with no addQuad in between,
// as it reads through _drawVertices.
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
            // Textures are numbered from 1 by first appearance and 0 means none, so the text does
            // not depend on pointer values: X, none, Y, X give 1, 0, 2, 1.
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
