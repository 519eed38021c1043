#include "engine/gfx/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Texture2D.h"
#include "engine/io/FileStamp.h"
#include "engine/io/FileUtils.h"

#include <SDL2/SDL_thread.h> // Required for: SDL_TLSCleanup

namespace engine {

namespace {

constexpr const char* kTag = "texture";

} // namespace

TextureCache* TextureCache::getInstance()
{
    return engine::ProcessSingleton<TextureCache>::get();
}

Texture2D* TextureCache::addImage(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const std::optional<FileStamp> stamp = FileStamp::of(fullPath);
    if (!stamp) {
        log::warn(kTag, "missing image file %s", path.c_str());
        return nullptr;
    }
    const auto found = _textures.find(fullPath);
    if (found != _textures.end()) {
        if (found->second.stamp == *stamp) {
            return found->second.texture;
        }
        log::debug(kTag, "%s changed on disk, reloading", path.c_str());
    }
    std::optional<Decoded> decoded = takeDecoded(fullPath, *stamp);
    Image image;
    if (!decoded) {
        static_cast<void>(image.initWithImageFile(fullPath)); // logged; the empty image is refused below
    } else if (decoded->image.isEmpty()) {
        log::warn(kTag, "%s", decoded->failure.c_str());
    } else {
        image = std::move(decoded->image);
    }
    if (image.isEmpty()) {
        log::warn(kTag, "cannot decode image file %s", path.c_str());
        return nullptr;
    }
    if (found != _textures.end()) {
        // Sprites already holding the old texture see the new pixels too.
        found->second.texture->setImageFromFile(std::move(image), fullPath, *stamp);
        found->second.stamp = *stamp;
        return found->second.texture;
    }
    Texture2D* texture = Texture2D::createWithImageFile(std::move(image), fullPath, *stamp);
    if (!texture) {
        return nullptr;
    }
    texture->retain();
    _textures[fullPath] = Entry{texture, *stamp};
    return texture;
}

void TextureCache::decodeInBackground(const std::string& path)
{
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    if (_decodings.count(fullPath) != 0) {
        return;
    }
    const std::optional<FileStamp> stamp = FileStamp::of(fullPath);
    if (!stamp) {
        return;
    }
    if (const auto found = _textures.find(fullPath);
        found != _textures.end() && found->second.stamp == *stamp) {
        return;
    }
    // Read here, decoded there: the worker decodes what the file held when it was asked for, and
    // touches no file itself. A file that cannot be read is left to addImage() to report.
    std::optional<std::string> bytes = Image::readImageFile(fullPath);
    if (!bytes || bytes->empty()) {
        return;
    }
    Decoding decoding;
    decoding.stamp = *stamp;
    decoding.result = std::async(std::launch::async, [fullPath, bytes = std::move(*bytes)] {
        Decoded decoded;
        // An empty image and its failure text carry the result to addImage().
        static_cast<void>(decoded.image.initWithImageData(bytes, fullPath, decoded.failure));
        // SDL keeps per-thread state (its error text) that it frees by itself only on its own
        // threads.
        SDL_TLSCleanup();
        return decoded;
    });
    _decodings.emplace(fullPath, std::move(decoding));
}

std::optional<TextureCache::Decoded> TextureCache::takeDecoded(const std::string& fullPath,
                                                               const FileStamp& stamp)
{
    const auto found = _decodings.find(fullPath);
    if (found == _decodings.end()) {
        return std::nullopt;
    }
    Decoded decoded = found->second.result.get();
    const bool current = found->second.stamp == stamp;
    _decodings.erase(found);
    if (!current) {
        return std::nullopt;
    }
    return decoded;
}

void TextureCache::finishBackgroundDecoding()
{
    for (auto& entry : _decodings) {
        entry.second.result.wait();
    }
    _decodings.clear();
}

void TextureCache::removeTextureForKey(const std::string& path)
{
    const auto found = _textures.find(FileUtils::getInstance()->fullPathForFilename(path));
    if (found != _textures.end()) {
        found->second.texture->release();
        _textures.erase(found);
    }
}

void TextureCache::removeAllTextures()
{
    finishBackgroundDecoding();
    for (auto& entry : _textures) {
        entry.second.texture->release();
    }
    _textures.clear();
}

} // namespace engine
