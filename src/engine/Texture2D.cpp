/*
 * Keeps pixels in memory and hands each renderer its own SDL copy, made on the first
 * getSdlTexture() call and found again in _copies afterwards. Textures join a process-wide set on
 * creation and leave it on destruction, which is how forgetRenderer() reaches them. Replacing the
 * image drops whatever was derived from the old pixels.
 */
#include "engine/Texture2D.h"

#include "engine/Log.h"

#include <SDL2/SDL.h>

#include <unordered_set>

namespace engine {

namespace {

constexpr const char* kTag = "texture";

// Every live texture, so that a renderer going away can reach their copies.
std::unordered_set<Texture2D*>& liveTextures()
{
    // Allocated once and not deleted, so a texture destroyed during static destruction can still
    // remove itself.
    static auto* textures = new std::unordered_set<Texture2D*>();
    return *textures;
}

} // namespace

Texture2D* Texture2D::createWithImage(Image image)
{
    if (image.isEmpty()) {
        log::warn(kTag, "refusing an empty image");
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_image = std::move(image);
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D()
{
    liveTextures().erase(this);
}

void Texture2D::setImage(Image image)
{
    _image = std::move(image);
    // A failed upload may have been due to the old image, so the new one gets another try.
    _uploadFailed = false;
    _opacity = Opacity::Unknown;
    _copies.clear();
}

bool Texture2D::isOpaque()
{
    if (_opacity == Opacity::Unknown) {
        const uint8_t* pixels = _image.getData();
        const size_t length = _image.getDataLen();
        _opacity = Opacity::Opaque;
        // Four bytes a pixel with alpha last: offsets 3, 7, 11 and so on.
        for (size_t alpha = 3; alpha < length; alpha += 4) {
            if (pixels[alpha] != 255) {
                _opacity = Opacity::Transparent;
                break;
            }
        }
    }
    return _opacity == Opacity::Opaque;
}

SDL_Texture* Texture2D::getSdlTexture(SDL_Renderer* renderer)
{
    for (const auto& copy : _copies) {
        if (copy.first == renderer) {
            return copy.second.get();
        }
    }
    // One failure stops new uploads for all renderers until setImage() or forgetRenderer(), so a
    // draw loop does not retry and log each frame.
    if (!renderer || _image.isEmpty() || _uploadFailed) {
        return nullptr;
    }
    sdl::TexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                              _image.getWidth(), _image.getHeight()));
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, _image.getData(), _image.getWidth() * 4) != 0) {
        log::error(kTag, "cannot upload a %dx%d texture: %s", _image.getWidth(), _image.getHeight(),
                   SDL_GetError());
        _uploadFailed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    // Taken before the move below, which leaves `texture` empty.
    SDL_Texture* const uploaded = texture.get();
    _copies.emplace_back(renderer, std::move(texture));
    return uploaded;
}

void Texture2D::forgetRenderer(SDL_Renderer* renderer)
{
    for (Texture2D* texture : liveTextures()) {
        std::erase_if(texture->_copies, [renderer](const auto& copy) { return copy.first == renderer; });
        texture->_uploadFailed = false;
    }
}

} // namespace engine
