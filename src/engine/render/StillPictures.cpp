#include "engine/render/StillPictures.h"

#include "engine/base/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "render";

// Room for the pictures of a few screens at once (a fade shows two): a picture let go and made
// again allocates no room for itself.
constexpr size_t kRoomForPictures = 4;

} // namespace

StillPictures::Target::Target(RenderBackend& backend, SDL_Texture* texture)
    : _backend(&backend), _texture(texture)
{
    if (_texture) {
        _backend->preparePicture(_texture.get());
    }
}

StillPictures::Target::Target(Target&& other) noexcept
    : _backend(other._backend), _texture(std::move(other._texture))
{
}

StillPictures::Target& StillPictures::Target::operator=(Target&& other) noexcept
{
    if (this != &other) {
        reset();
        _backend = other._backend;
        _texture = std::move(other._texture);
    }
    return *this;
}

void StillPictures::Target::reset()
{
    if (_texture && _backend != nullptr) {
        _backend->forgetPicture(_texture.get());
    }
    _texture.reset();
}

StillPictures::Picture& StillPictures::pictureOf(const Node& node, uint64_t frame)
{
    const uint64_t serial = node.getStillPictureSerial();
    for (Picture& picture : _pictures) {
        if (picture.node == &node && picture.serial == serial) {
            picture.lastAsked = frame;
            return picture;
        }
    }
    if (_pictures.capacity() < kRoomForPictures) {
        _pictures.reserve(kRoomForPictures);
    }
    Picture& made = _pictures.emplace_back();
    made.node = &node;
    made.serial = serial;
    made.lastAsked = frame;
    return made;
}

bool StillPictures::samePlacement(const Placement& a, const Placement& b)
{
    return a.parentToWorld == b.parentToWorld && a.worldToTarget == b.worldToTarget &&
           a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y && a.viewport.w == b.viewport.w &&
           a.viewport.h == b.viewport.h;
}

bool StillPictures::samplesUnchanged(const Picture& picture)
{
    if (picture.forgets != Texture2D::getForgetCount()) {
        return false;
    }
    return std::all_of(picture.sampled.begin(), picture.sampled.end(),
                       [](const auto& sample) { return sample.first->getContentSerial() == sample.second; });
}

StillPictures::Use StillPictures::decide(Picture& picture, Node& node, const Placement& placement)
{
    // Every test runs, so that the node's mark is taken whatever else already changed.
    const bool marked = node.takeDrawingChange();
    const bool moved = !samePlacement(picture.placement, placement);
    const bool changed = marked || moved || (picture.current && !samplesUnchanged(picture));
    if (changed) {
        picture.placement = placement;
        picture.current = false;
        picture.refused = false;
        picture.quietFrames = 0;
        return Use::Live;
    }
    if (picture.current) {
        return Use::Show;
    }
    // Drawn again only once a frame has gone by without a change: what moves every frame stays
    // live instead of being drawn twice a frame.
    ++picture.quietFrames;
    return picture.refused || picture.quietFrames < 1 ? Use::Live : Use::Draw;
}

void StillPictures::noteSampled(Picture& picture, Texture2D* texture)
{
    // Most subtrees draw from a handful of textures (the atlas, a font or two), met in runs.
    for (auto sample = picture.sampled.rbegin(); sample != picture.sampled.rend(); ++sample) {
        if (sample->first.get() == texture) {
            return;
        }
    }
    picture.sampled.emplace_back(texture, texture->getContentSerial());
}

bool StillPictures::prepareTarget(Picture& picture, SDL_Renderer* renderer, int width, int height,
                                  SDL_BlendMode blend)
{
    if (!picture.texture || picture.width != width || picture.height != height) {
        picture.texture.reset();
        SDL_Texture* const made =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
        picture.width = made != nullptr ? width : 0;
        picture.height = made != nullptr ? height : 0;
        if (made == nullptr) {
            log::warn(kTag, "no %dx%d target for a still picture (%s); its layer is drawn live", width,
                      height, SDL_GetError());
            return false;
        }
        // Copied one texel to one pixel: no filtering may blur it.
        SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
        picture.texture = Target(_backend, made);
    }
    // The software renderer has no premultiplied blend; such a picture is simply not kept there.
    if (SDL_SetTextureBlendMode(picture.texture.get(), blend) != 0) {
        return false;
    }
    picture.blend = blend;
    return true;
}

void StillPictures::drawn(Picture& picture)
{
    picture.current = true;
    picture.forgets = Texture2D::getForgetCount();
    ++_revision;
}

void StillPictures::refuse(Picture& picture)
{
    picture.current = false;
    picture.refused = true;
    picture.sampled.clear();
}

void StillPictures::dropUnaskedSince(uint64_t frame)
{
    std::erase_if(_pictures, [frame](const Picture& picture) { return picture.lastAsked < frame; });
}

SDL_BlendMode StillPictures::premultipliedBlend()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

} // namespace engine
