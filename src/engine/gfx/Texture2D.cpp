/*
 * Turns pixels into one SDL texture per renderer, at the first request for it. Both creators end
 * in setImage(), which resets all that was derived from earlier pixels; the file variants then
 * record the path and stamp that allow the pixels to be dropped after an upload. getSdlTexture()
 * hands out an existing copy, or uploads from memory or, once that is empty, from the reread file.
 * A failure sticks until new pixels arrive or forgetRenderer() runs.
 */
#include "engine/gfx/Texture2D.h"

#include "engine/base/Log.h"

#include <SDL2/SDL.h>

#include <unordered_set>

namespace engine {

namespace {

constexpr const char* kTag = "texture";

uint64_t gUploads = 0;
uint64_t gForgets = 0;
uint64_t gContents = 0;

// Every live texture, so that a renderer going away can reach their copies.
std::unordered_set<Texture2D*>& liveTextures()
{
    // Allocated once and never deleted, so a texture destroyed during process exit can still take
    // itself out of the set.
    static auto* textures = new std::unordered_set<Texture2D*>();
    return *textures;
}

bool hasNoTransparentPixel(const Image& image)
{
    const uint8_t* pixels = image.getData();
    const size_t length = image.getDataLen();
    // Alpha is the last of each pixel's four bytes: a 2x1 image has 8 bytes, and indices 3 and 7
    // are tested.
    for (size_t alpha = 3; alpha < length; alpha += 4) {
        if (pixels[alpha] != 255) {
            return false;
        }
    }
    return true;
}

} // namespace

Texture2D* Texture2D::createWithImage(Image image)
{
    if (image.isEmpty()) {
        log::warn(kTag, "refusing an empty image");
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->setImage(std::move(image));
    liveTextures().insert(texture);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImageFile(Image decoded, const std::string& fullPath, const FileStamp& stamp)
{
    Texture2D* texture = createWithImage(std::move(decoded));
    if (texture) {
        texture->_sourceFile = fullPath;
        texture->_sourceStamp = stamp;
    }
    return texture;
}

Texture2D::~Texture2D()
{
    liveTextures().erase(this);
}

void Texture2D::setImage(Image image)
{
    _image = std::move(image);
    _width = _image.getWidth();
    _height = _image.getHeight();
    // Without a path getSdlTexture() keeps the pixels after uploading, so setImageFromFile() must
    // set the path after this call, not before.
    _sourceFile.clear();
    _uploadFailed = false;
    _copies.clear();
    _contentSerial = ++gContents;
    readArrivingPixels();
}

void Texture2D::setImageFromFile(Image decoded, const std::string& fullPath, const FileStamp& stamp)
{
    setImage(std::move(decoded));
    _sourceFile = fullPath;
    _sourceStamp = stamp;
}

void Texture2D::readArrivingPixels()
{
    _opaque = hasNoTransparentPixel(_image);
}

bool Texture2D::rereadSourceFile(Image& into) const
{
    const std::optional<FileStamp> stamp = FileStamp::of(_sourceFile);
    if (!stamp) {
        log::warn(kTag, "%s is gone: its texture stays empty", _sourceFile.c_str());
        return false;
    }
    if (*stamp != _sourceStamp) {
        log::warn(kTag, "%s changed since it was loaded: its texture stays empty until it is loaded again",
                  _sourceFile.c_str());
        return false;
    }
    if (!into.initWithImageFile(_sourceFile)) {
        return false; // the image said why
    }
    // The upload creates the texture from _width and _height and steps through the rows by _width,
    // so pixels of another size would not fit.
    if (into.getWidth() != _width || into.getHeight() != _height) {
        log::warn(kTag, "%s is now %dx%d, not %dx%d: its texture stays empty", _sourceFile.c_str(),
                  into.getWidth(), into.getHeight(), _width, _height);
        return false;
    }
    return true;
}

SDL_Texture* Texture2D::getSdlTexture(SDL_Renderer* renderer)
{
    // Looked up before the failure flag, so a failed upload for one renderer does not hide a copy
    // that another already has.
    for (const auto& copy : _copies) {
        if (copy.first == renderer) {
            return copy.second.get();
        }
    }
    if (!renderer || _uploadFailed) {
        return nullptr;
    }
    Image reread;
    const Image* pixels = &_image;
    if (_image.isEmpty()) {
        if (_sourceFile.empty() || !rereadSourceFile(reread)) {
            _uploadFailed = true;
            return nullptr;
        }
        pixels = &reread;
    }
    sdl::TexturePtr texture(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, _width, _height));
    // The pitch is in bytes, four per pixel: a 100 pixel wide row takes 400.
    if (!texture || SDL_UpdateTexture(texture.get(), nullptr, pixels->getData(), _width * 4) != 0) {
        log::error(kTag, "cannot upload a %dx%d texture: %s", _width, _height, SDL_GetError());
        _uploadFailed = true;
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    // Taken before the move below, which leaves `texture` empty.
    SDL_Texture* const uploaded = texture.get();
    _copies.emplace_back(renderer, std::move(texture));
    ++gUploads;
    if (!_sourceFile.empty()) {
        _image = Image();
    }
    return uploaded;
}

uint64_t Texture2D::getUploadCount()
{
    return gUploads;
}

uint64_t Texture2D::getForgetCount()
{
    return gForgets;
}

void Texture2D::forgetRenderer(SDL_Renderer* renderer)
{
    ++gForgets;
    for (Texture2D* texture : liveTextures()) {
        std::erase_if(texture->_copies, [renderer](const auto& copy) { return copy.first == renderer; });
        // Cleared for every texture, whether or not it had a copy here, so each failed one gets
        // another try.
        texture->_uploadFailed = false;
    }
}

} // namespace engine
