/*
 * Turns the node tree into quads in target pixels and hands them to SDL. Visited nodes call back
 * into addQuad(), which maps each quad through `_worldToTarget` and puts it in the queue `_queue`
 * points at: the frame's, a still picture's or a capture's. A frame is mapped, collected, compared
 * with the one on screen, given its background and only then submitted. Still pictures and
 * captures borrow the same visiting code by swapping queue and mapping, so each swap must be
 * undone before control returns to the frame.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessValue.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"

#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "render";

// Not owned: the renderer installs itself and leaves when it goes.
ProcessValue<Renderer*> gCurrent{nullptr};

SDL_Color vertexColor(const Color4B& color)
{
    return SDL_Color{color.r, color.g, color.b, color.a};
}

// Captures blend onto transparent black, which leaves premultiplied colour in the target; the
// image keeps straight alpha like every other.
void unpremultiply(Image& image)
{
    // Divides the colour by alpha, rounding to nearest: 64 at alpha 128 becomes (64 * 255 + 64) /
    // 128 = 128. Alpha 0 cannot be divided by, and at 255 the two forms are equal.
    uint8_t* p = image.getData();
    const size_t length = image.getDataLen();
    for (size_t i = 0; i < length; i += 4) {
        const unsigned alpha = p[i + 3];
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        for (size_t c = 0; c < 3; ++c) {
            const unsigned value = (p[i + c] * 255u + alpha / 2) / alpha;
            // A colour can end up slightly above its alpha through rounding: 129 at alpha 128
            // gives 257, which would wrap to 1 in a byte.
            p[i + c] = static_cast<uint8_t>(value > 255u ? 255u : value);
        }
    }
}

AffineTransform parentToWorldOf(const Node* node)
{
    // A captured node is visited directly, not through its parents, so their combined transform
    // has to be supplied. A node without a parent starts from world coordinates.
    const Node* parent = node->getParent();
    return parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
}

} // namespace

// Still pictures are used only where the backend rasterises on the CPU, and this is settled once,
// here.
Renderer::Renderer(RenderBackend& backend)
    : _backend(backend), _sdl(backend.getSdlRenderer()), _stillPictures(backend),
      _stillPicturesEnabled(backend.rasterisesOnTheCpu())
{
    SDL_RendererInfo info{};
    if (_sdl != nullptr && SDL_GetRendererInfo(_sdl, &info) == 0) {
        TextureLimits::setRendererMaximum(info.max_texture_width, info.max_texture_height);
    }
}

Renderer::~Renderer()
{
    // A renderer that was never installed, such as the private one of a capture, must leave the
    // director's hook alone.
    if (_installed) {
        Director::getInstance()->setDrawHook(nullptr);
    }
    if (gCurrent == this) {
        gCurrent = nullptr;
    }
}

Renderer* Renderer::getCurrent()
{
    return gCurrent;
}

void Renderer::install()
{
    gCurrent = this;
    _installed = true;
    // The hook holds a bare `this`, so an installed renderer must stay at its address until its
    // destructor takes the hook away.
    Director::getInstance()->setDrawHook(
        [this](Node* runningScene, Node* overlay) { drawFrame(runningScene, overlay); });
}

void Renderer::updateFrameMapping()
{
    const float width = static_cast<float>(_backend.getPixelWidth());
    const float height = static_cast<float>(_backend.getPixelHeight());
    const View* view = Director::getInstance()->getOpenGLView();
    // Without a usable view the whole target is the viewport, and one world unit is one pixel.
    Rect area(0.0f, 0.0f, width, height);
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (view && view->getFrameSize().width > 0.0f && view->getFrameSize().height > 0.0f &&
        view->getDesignResolutionSize().width > 0.0f) {
        // The view speaks in its frame's pixels; the backend's may differ (a view sized before the
        // window settled), so scale one into the other.
        const float frameToTargetX = width / view->getFrameSize().width;
        const float frameToTargetY = height / view->getFrameSize().height;
        const Rect viewport = view->getViewportRect();
        area = Rect(viewport.origin.x * frameToTargetX, viewport.origin.y * frameToTargetY,
                    viewport.size.width * frameToTargetX, viewport.size.height * frameToTargetY);
        // For a frame 800 wide and a target 1600 wide the factor is 2, so a view scale of 1.5
        // becomes 3 target pixels to a design point.
        scaleX = view->getScaleX() * frameToTargetX;
        scaleY = view->getScaleY() * frameToTargetY;
    }
    // World y runs up and target y runs down, hence the negative scale and the offset at the
    // viewport's lower edge. With the area at y 50, 600 high and scale 2, world y 0 lands on 650
    // and y 300 on 50.
    _worldToTarget =
        AffineTransform{scaleX, 0.0f, 0.0f, -scaleY, area.origin.x, area.origin.y + area.size.height};
    // SDL clips in whole pixels, so the viewport is rounded, while the mapping above keeps its
    // fractions.
    _viewport = SDL_Rect{
        static_cast<int>(std::lround(area.origin.x)), static_cast<int>(std::lround(area.origin.y)),
        static_cast<int>(std::lround(area.size.width)), static_cast<int>(std::lround(area.size.height))};
}

void Renderer::drawFrame(Node* runningScene, Node* overlay)
{
    // Comes before collecting, since addQuad() applies the mapping at once and the queue keeps
    // finished pixel positions.
    updateFrameMapping();
    _backend.beginFrame();
    RenderQueue* const previousQueue = _queue;
    _queue = &_frameQueue;
    // Numbers this pass; pictures asked for while collecting are marked with it, and those not
    // asked for are dropped afterwards.
    ++_framePasses;
    _lastStats.stillPicturesShown = 0;
    _lastStats.stillPicturesDrawn = 0;
    // drawStillPicture() answers only while this is set, so nodes visited for a capture between
    // frames are drawn live.
    _collectingFrame = true;
    collectFrame(runningScene, overlay);
    _collectingFrame = false;
    if (_stillPicturesEnabled) {
        _stillPictures.dropUnaskedSince(_framePasses);
    }

    const int width = _backend.getPixelWidth();
    const int height = _backend.getPixelHeight();
    // Only a screen that keeps its frame pays for the signature.
    const bool keepsFrame = _backend.keepsPresentedFrame();
    // Taken after collecting, when this pass's texture uploads and picture redraws are counted,
    // and before settleBackground(), which may turn the bottom quad into the clear and add bars.
    // The clear colour is not part of the signature, so signing later could make two frames that
    // differ only in background look the same.
    const uint64_t signature = keepsFrame ? frameSignature(width, height) : 0;
    const bool sameAsShown = keepsFrame && _shownFrameKnown && signature == _shownSignature;
    _shownSignature = signature;
    // On a backend that does not keep its frame this stays false, so no later frame can match a
    // signature that was never computed.
    _shownFrameKnown = keepsFrame;
    // Runs even for a frame that will be left out, because it also sets the clear colour and
    // statistics that describe the frame.
    const bool scissored = settleBackground(width, height);
    if (sameAsShown) {
        ++_framesLeftOut;
    } else {
        submitFrame(scissored);
        ++_framesDrawn;
    }
    _queue = previousQueue;
}

void Renderer::collectFrame(Node* runningScene, Node* overlay)
{
    // Cleared here and not after submitting, so the last frame's quads remain available to
    // writeLastFrameQuads().
    _frameQueue.clear();
    if (runningScene) {
        _layer = RenderQueue::Layer::Scene;
        runningScene->visit(this, AffineTransform::identity());
        // The cover follows the scene's own quads in a layer of its own, and the overlay is
        // collected after it.
        if (const auto* fade = dynamic_cast<const TransitionFade*>(runningScene)) {
            addFadeCover(*fade);
        }
    }
    if (overlay) {
        _layer = RenderQueue::Layer::Overlay;
        overlay->visit(this, AffineTransform::identity());
    }
    // Back to the default, as the steps above leave the cover's or overlay's layer set.
    _layer = RenderQueue::Layer::Scene;
}

// True means the subtree is accounted for by one picture, or by nothing if the picture is empty.
// False means it still has to be drawn live.
bool Renderer::drawStillPicture(Node& node, const AffineTransform& parentToWorld)
{
    // Pictures inside a picture are drawn live into it: one copy, not one per level.
    if (!_collectingFrame || !_stillPicturesEnabled || _drawingPicture != nullptr) {
        return false;
    }
    StillPictures::Picture& picture = _stillPictures.pictureOf(node, _framePasses);
    switch (_stillPictures.decide(picture, node, {parentToWorld, _worldToTarget, _viewport})) {
    case StillPictures::Use::Live:
        return false;
    case StillPictures::Use::Draw:
        // A failed attempt falls back to live drawing in the same frame. Its quads went to the
        // picture's own queue, so the frame's queue holds nothing to undo.
        if (!drawIntoPicture(picture, node, parentToWorld)) {
            StillPictures::refuse(picture);
            return false;
        }
        _stillPictures.drawn(picture);
        ++_lastStats.stillPicturesDrawn;
        break;
    case StillPictures::Use::Show:
        break;
    }
    // Counts pictures drawn just now as well as reused ones, so this number is never below
    // stillPicturesDrawn.
    ++_lastStats.stillPicturesShown;
    addPictureQuad(picture);
    return true;
}

bool Renderer::drawIntoPicture(StillPictures::Picture& picture, Node& node,
                               const AffineTransform& parentToWorld)
{
    const int width = _viewport.w;
    const int height = _viewport.h;
    if (width <= 0 || height <= 0) {
        return false;
    }
    // The subtree's quads exactly where the frame puts them, less the viewport's whole-pixel
    // offset: the texture's pixels are the frame's pixels of the viewport.
    RenderQueue* const previousQueue = _queue;
    const AffineTransform previousMapping = _worldToTarget;
    _queue = &_pictureQueue;
    _pictureQueue.clear();
    // With the viewport at x 100, a quad that the frame would put at x 130 lands at x 30 of the
    // texture.
    _worldToTarget =
        AffineTransform::translation(static_cast<float>(-_viewport.x), static_cast<float>(-_viewport.y)) *
        _worldToTarget;
    // Emptied before the visit, during which prepareQuad() notes the textures the subtree uses.
    picture.sampled.clear();
    // While set, nested requests for a picture are refused and sampled textures are noted against
    // this one.
    _drawingPicture = &picture;
    node.visit(this, parentToWorld);
    _drawingPicture = nullptr;
    // Restored before the checks below, so that no early return leaves the frame collecting into
    // the picture's queue.
    _queue = previousQueue;
    _worldToTarget = previousMapping;

    picture.globalZ = node.getGlobalZOrder();
    // The picture enters the frame as a single quad at one depth. A subtree spread over several
    // depths could have other nodes drawn between its parts, which one quad cannot reproduce.
    if (!_pictureQueue.liesAtOneDepth(picture.globalZ)) {
        return false;
    }
    picture.empty = _pictureQueue.getQuadCount() == 0;
    // A subtree without quads is a success that needs no texture; addPictureQuad() then adds
    // nothing.
    if (picture.empty) {
        return true;
    }
    // An opaque background filling the picture becomes its clear, as in a frame; the picture is
    // then opaque all over and copied as it is.
    SDL_Color clear{0, 0, 0, 0};
    const bool opaque = _pictureQueue.takeCoveringBottom(
        SDL_FRect{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, clear);
    // Blending onto transparent black leaves premultiplied colour in the texture, so a picture
    // that is not opaque needs the premultiplied blend; the ordinary one would apply alpha twice.
    if (!_stillPictures.prepareTarget(picture, _sdl, width, height,
                                      opaque ? SDL_BLENDMODE_NONE : StillPictures::premultipliedBlend())) {
        return false;
    }
    // The picture is drawn at once, in the middle of collecting. The frame's quads are still only
    // queued, so putting the target back is enough for them to go where they should.
    SDL_Texture* const previousTarget = SDL_GetRenderTarget(_sdl);
    SDL_SetRenderTarget(_sdl, picture.texture.get());
    SDL_RenderSetClipRect(_sdl, nullptr);
    // Alpha 0 keeps the pixels that no quad touches transparent, so the frame shows through them.
    SDL_SetRenderDrawColor(_sdl, clear.r, clear.g, clear.b, opaque ? 255 : 0);
    SDL_RenderClear(_sdl);
    _pictureQueue.submit(_sdl);
    SDL_SetRenderTarget(_sdl, previousTarget);
    return true;
}

void Renderer::addPictureQuad(const StillPictures::Picture& picture)
{
    if (!picture.empty) {
        // Placed over the whole viewport, whose size the texture was made with, so each texel
        // meets one pixel.
        _queue->addCopy(picture.texture.get(), _viewport, picture.blend, picture.globalZ, _layer);
    }
}

bool Renderer::copy(SDL_Texture* texture, const SDL_Rect& where, SDL_BlendMode blend)
{
    // The backend's copy overwrites pixels and cannot blend, so only opaque pictures may take it.
    // False leaves the copy to SDL.
    return blend == SDL_BLENDMODE_NONE && _backend.copyPicture(texture, where);
}

void Renderer::addFadeCover(const TransitionFade& fade)
{
    const uint8_t opacity = fade.getCoverOpacity();
    if (opacity == 0) {
        return;
    }
    _layer = RenderQueue::Layer::Cover;
    const Size visible = Director::getInstance()->getVisibleSize();
    const Vec2 origin = Director::getInstance()->getVisibleOrigin();
    // Corners run lower left, lower right, upper right, upper left in world coordinates, and cover
    // what is visible, not only the scene's own extent.
    const Quad cover{{origin,
                      {origin.x + visible.width, origin.y},
                      {origin.x + visible.width, origin.y + visible.height},
                      {origin.x, origin.y + visible.height}},
                     {}};
    addQuad(AffineTransform::identity(), cover, nullptr, Color4B(fade.getCoverColor(), opacity), 0.0f);
}

bool Renderer::settleBackground(int width, int height)
{
    // An opaque background filling the viewport becomes the clear. With letterbox bars, the clear
    // paints them too, so they are drawn black over everything instead; what reaches past the
    // viewport lands under them, as it would outside a scissor. Without such a background the bars
    // are the black clear, and a scissor keeps the frame off them.
    const bool viewportFillsTarget =
        _viewport.x == 0 && _viewport.y == 0 && _viewport.w == width && _viewport.h == height;
    // Black stands unless a covering background replaces it in the call below.
    _lastClear = SDL_Color{0, 0, 0, 255};
    // Counted before the background is taken as the clear and before bars are added, so it is the
    // number the nodes produced.
    _lastStats.quads = _frameQueue.getQuadCount();
    const SDL_FRect viewportArea{static_cast<float>(_viewport.x), static_cast<float>(_viewport.y),
                                 static_cast<float>(_viewport.w), static_cast<float>(_viewport.h)};
    _lastStats.backgroundAsClear = _frameQueue.takeCoveringBottom(viewportArea, _lastClear);
    if (!viewportFillsTarget && _lastStats.backgroundAsClear) {
        addLetterboxBars(width, height);
    }
    // A scissor is needed only when there are bars and they come from the clear. Bars drawn as
    // quads cover any overflow themselves.
    return !viewportFillsTarget && !_lastStats.backgroundAsClear;
}

void Renderer::submitFrame(bool scissored)
{
    SDL_RenderSetClipRect(_sdl, nullptr);
    // A picture copied over the whole target leaves nothing of a clear to see: a clear would be
    // one more write of every pixel.
    const SDL_FRect target{0.0f, 0.0f, static_cast<float>(_backend.getPixelWidth()),
                           static_cast<float>(_backend.getPixelHeight())};
    if (!_frameQueue.bottomIsOpaqueCopyOver(target)) {
        SDL_SetRenderDrawColor(_sdl, _lastClear.r, _lastClear.g, _lastClear.b, 255);
        SDL_RenderClear(_sdl);
    }
    // A scissor test costs Mesa's software GL on every triangle, so it is set only where nothing
    // else keeps the frame off the bars.
    if (scissored) {
        SDL_RenderSetClipRect(_sdl, &_viewport);
    }
    _lastStats.drawCalls = _frameQueue.submit(_sdl, this);
    SDL_RenderSetClipRect(_sdl, nullptr);
    // SDL may still be batching commands; the flush passes them to the driver, which
    // frameSubmitted() counts on.
    SDL_RenderFlush(_sdl);
    _backend.frameSubmitted();
}

void Renderer::addLetterboxBars(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float left = static_cast<float>(_viewport.x);
    const float top = static_cast<float>(_viewport.y);
    const float right = static_cast<float>(_viewport.x + _viewport.w);
    const float bottom = static_cast<float>(_viewport.y + _viewport.h);
    // The side bars take the full height and the other two only the width between them, so no
    // corner is painted twice.
    const SDL_FRect bars[] = {{0.0f, 0.0f, left, h},
                              {right, 0.0f, w - right, h},
                              {left, 0.0f, right - left, top},
                              {left, bottom, right - left, h - bottom}};
    const SDL_Color black{0, 0, 0, 255};
    for (const SDL_FRect& bar : bars) {
        // A viewport of 1600x900 at y 50 in a 1600x1000 target gives side bars of width 0, skipped
        // here, and two bars 50 pixels high.
        if (bar.w <= 0.0f || bar.h <= 0.0f) {
            continue;
        }
        const SDL_Vertex vertices[4] = {{{bar.x, bar.y + bar.h}, black, {0.0f, 0.0f}},
                                        {{bar.x + bar.w, bar.y + bar.h}, black, {0.0f, 0.0f}},
                                        {{bar.x + bar.w, bar.y}, black, {0.0f, 0.0f}},
                                        {{bar.x, bar.y}, black, {0.0f, 0.0f}}};
        _frameQueue.addQuad(vertices, nullptr, SDL_BLENDMODE_NONE, 0.0f, RenderQueue::Layer::Bars);
    }
}

uint64_t Renderer::frameSignature(int width, int height) const
{
    // The queue holds the quads; the rest of what reaches the pixels is the target's size, the
    // viewport (letterbox bars and scissor) and the textures' contents.
    uint64_t signature = _frameQueue.signature();
    // Each pair is packed into one 64-bit value. The cast to 32 bits comes first because a
    // negative viewport offset would otherwise extend its sign over the other half. The upload
    // count and picture revision catch new pixels in a texture whose quads have not changed.
    for (const uint64_t value :
         {static_cast<uint64_t>(static_cast<uint32_t>(width)) << 32 | static_cast<uint32_t>(height),
          static_cast<uint64_t>(static_cast<uint32_t>(_viewport.x)) << 32 |
              static_cast<uint32_t>(_viewport.y),
          static_cast<uint64_t>(static_cast<uint32_t>(_viewport.w)) << 32 |
              static_cast<uint32_t>(_viewport.h),
          Texture2D::getUploadCount(), _stillPictures.revision()}) {
        signature = RenderQueue::mixIntoSignature(signature, value);
    }
    return signature;
}

bool Renderer::prepareQuad(const AffineTransform& toTarget, const Quad& quad, Texture2D* texture,
                           const Color4B& color, SDL_BlendMode& blend, SDL_Texture*& sdlTexture,
                           SDL_Vertex (&vertices)[4])
{
    sdlTexture = nullptr;
    if (texture) {
        // Noted ahead of the early returns, so a texture counts as sampled even when its quad is
        // then dropped.
        if (_drawingPicture != nullptr) {
            StillPictures::noteSampled(*_drawingPicture, texture);
        }
        sdlTexture = texture->getSdlTexture(_sdl);
        if (!sdlTexture) {
            return false;
        }
    }
    // Blended or added at alpha 0, a quad leaves every pixel as it was (a fully faded node).
    if (color.a == 0 && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD)) {
        return false;
    }
    // Blending an opaque quad gives the same pixels at the cost of reading the target first.
    if (blend == SDL_BLENDMODE_BLEND && color.a == 255 && (!texture || texture->isOpaque())) {
        blend = SDL_BLENDMODE_NONE;
    }
    const SDL_Color vertex = vertexColor(color);
    for (int i = 0; i < 4; ++i) {
        // Only positions are transformed; texture coordinates pass through unchanged, and all four
        // corners share one colour.
        const Vec2 p = toTarget.apply(quad.position[i]);
        vertices[i].position = SDL_FPoint{p.x, p.y};
        vertices[i].color = vertex;
        vertices[i].tex_coord = SDL_FPoint{quad.texCoord[i].x, quad.texCoord[i].y};
    }
    return true;
}

void Renderer::addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                       const Color4B& color, float globalZ)
{
    // The right-hand transform applies first: node to world, then world to target.
    const AffineTransform toTarget = _worldToTarget * nodeToWorld;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Texture* sdlTexture = nullptr;
    SDL_Vertex vertices[4];
    if (prepareQuad(toTarget, quad, texture, color, blend, sdlTexture, vertices)) {
        _queue->addQuad(vertices, sdlTexture, blend, globalZ, _layer);
    }
}

void Renderer::addQuad(const AffineTransform& nodeToWorld, const Quad& quad, Texture2D* texture,
                       const Color4B& color, float globalZ, const Rect& ink)
{
    const AffineTransform toTarget = _worldToTarget * nodeToWorld;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Texture* sdlTexture = nullptr;
    SDL_Vertex vertices[4];
    if (!prepareQuad(toTarget, quad, texture, color, blend, sdlTexture, vertices)) {
        return;
    }
    // `ink` is given in the quad's own coordinates, so it goes through the same transform and
    // reaches the queue in target pixels.
    const Rect inTarget = toTarget.applyToRect(ink);
    _queue->addQuad(
        vertices, sdlTexture, blend, globalZ, _layer,
        SDL_FRect{inTarget.origin.x, inTarget.origin.y, inTarget.size.width, inTarget.size.height});
}

bool Renderer::captureNodes(const std::vector<Node*>& nodes, int width, int height, const Color4B& clear,
                            Image& out)
{
    if (width <= 0 || height <= 0) {
        log::warn(kTag, "refusing a capture of %dx%d", width, height);
        return false;
    }
    if (!_captureTarget || _captureWidth != width || _captureHeight != height) {
        // The old texture is freed before the new one is made, so two capture targets never exist
        // side by side.
        _captureTarget.reset();
        _captureTarget.reset(
            SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height));
        // Zero sizes after a failure keep the record in step with the missing texture, and the
        // next call tries again.
        _captureWidth = _captureTarget ? width : 0;
        _captureHeight = _captureTarget ? height : 0;
        if (!_captureTarget) {
            log::warn(kTag, "cannot make a %dx%d capture target: %s", width, height, SDL_GetError());
            return false;
        }
    }
    // All state a capture changes is saved, so that a capture asked for while another queue is
    // being filled can hand it back intact.
    SDL_Texture* const previousTarget = SDL_GetRenderTarget(_sdl);
    RenderQueue* const previousQueue = _queue;
    const AffineTransform previousMapping = _worldToTarget;
    const RenderQueue::Layer previousLayer = _layer;

    SDL_SetRenderTarget(_sdl, _captureTarget.get());
    SDL_RenderSetClipRect(_sdl, nullptr);
    const unsigned alpha = clear.a;
    // The clear is premultiplied to match what blending leaves in the target, and unpremultiply()
    // reverses it for the image. The division rounds down, so a translucent colour may shift
    // slightly: 200 at alpha 128 is stored as 100 and returns as 199.
    SDL_SetRenderDrawColor(_sdl, static_cast<uint8_t>(clear.r * alpha / 255u),
                           static_cast<uint8_t>(clear.g * alpha / 255u),
                           static_cast<uint8_t>(clear.b * alpha / 255u), clear.a);
    SDL_RenderClear(_sdl);

    _queue = &_captureQueue;
    _captureQueue.clear();
    _layer = RenderQueue::Layer::Scene;
    // One world unit to one pixel with y turned over: for a height of 911, world y 0 maps to the
    // lower edge at 911 and y 911 to the top row.
    _worldToTarget = AffineTransform{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, static_cast<float>(height)};
    for (Node* node : nodes) {
        if (node) {
            node->visit(this, parentToWorldOf(node));
        }
    }
    _captureQueue.submit(_sdl);

    Image image(width, height);
    // Has to happen while the capture texture is still the target, because SDL reads from
    // whichever target is set.
    const bool read =
        SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, image.getData(), width * 4) == 0;
    // Restored before the result is checked, so a failed read does not leave the frame drawing
    // into the capture.
    SDL_SetRenderTarget(_sdl, previousTarget);
    _queue = previousQueue;
    _worldToTarget = previousMapping;
    _layer = previousLayer;
    if (!read) {
        log::warn(kTag, "cannot read a %dx%d capture back: %s", width, height, SDL_GetError());
        return false;
    }
    unpremultiply(image);
    // `out` changes only here; on every failure above, the caller's image stays as it was.
    out = std::move(image);
    return true;
}

bool Renderer::readFrame(Image& out)
{
    return _backend.readPixels(out);
}

bool Renderer::writeLastFrameQuads(const std::string& path) const
{
    std::string text = "vexel-quads 1\n";
    text += "size " + std::to_string(_backend.getPixelWidth()) + " " +
            std::to_string(_backend.getPixelHeight()) + "\n";
    // A background that became the clear is described by this line, so a reader of the file needs
    // it to rebuild the frame.
    text += "clear " + std::to_string(_lastClear.r) + " " + std::to_string(_lastClear.g) + " " +
            std::to_string(_lastClear.b) + "\n";
    // These are the quads of the last collected frame, bars included, even if that frame was left
    // out and never submitted.
    _frameQueue.appendQuadsAsText(text);
    if (!FileUtils::getInstance()->writeStringToFile(text, path)) {
        log::warn(kTag, "cannot write the frame's quads to %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
