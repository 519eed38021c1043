#include "engine/Texture2D.h"

#include "engine/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <unordered_set>

namespace engine {

namespace {

constexpr const char* kTag = "texture";

// Every live texture, so that a renderer going away can reach their copies.
std::unordered_set<Texture2D*>& liveTextures()
{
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
    destroyCopies();
}

void Texture2D::setImage(Image image)
{
    _image = std::move(image);
    _uploadFailed = false;
    destroyCopies();
}

void Texture2D::destroyCopies()
{
    for (auto& copy : _copies) {
        SDL_DestroyTexture(copy.second);
    }
    _copies.clear();
}

SDL_Texture* Texture2D::getSdlTexture(SDL_Renderer* renderer)
{
    for (const auto& copy : _copies) {
        if (copy.first == renderer) {
            return copy.second;
        }
    }
    if (!renderer || _image.isEmpty() || _uploadFailed) {
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                             _image.getWidth(), _image.getHeight());
    if (!texture || SDL_UpdateTexture(texture, nullptr, _image.getData(), _image.getWidth() * 4) != 0) {
        log::error(kTag, "cannot upload a %dx%d texture: %s", _image.getWidth(), _image.getHeight(),
                   SDL_GetError());
        if (texture) {
            SDL_DestroyTexture(texture);
        }
        _uploadFailed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    _copies.emplace_back(renderer, texture);
    return texture;
}

void Texture2D::forgetRenderer(SDL_Renderer* renderer)
{
    for (Texture2D* texture : liveTextures()) {
        auto& copies = texture->_copies;
        const auto gone = std::remove_if(copies.begin(), copies.end(),
                                         [renderer](const auto& copy) { return copy.first == renderer; });
        for (auto it = gone; it != copies.end(); ++it) {
            SDL_DestroyTexture(it->second);
        }
        copies.erase(gone, copies.end());
        texture->_uploadFailed = false;
    }
}

} // namespace engine
