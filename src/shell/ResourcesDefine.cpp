#include "shell/ResourcesDefine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCaseExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "ui.v2/icon" has no extension, while
    // "ui.v2/icon.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return {};
    }
    std::string extension = path.substr(dot);
    // std::tolower is undefined for negative values other than EOF, so each char goes through
    // unsigned char first.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

} // namespace

ResourcesDefine* ResourcesDefine::create(const std::string& path, LoadingType loadingType)
{
    return engine::createAutoreleased(new ResourcesDefine(path, loadingType));
}

// _kind reads the member _path, not the parameter, which has been moved from by then. This relies
// on _path being declared before _kind in the class.
ResourcesDefine::ResourcesDefine(std::string path, LoadingType loadingType)
    : _path(std::move(path)), _kind(kindOfPath(_path)), _loadingType(loadingType)
{
}

ResourcesDefine::ResourceKind ResourcesDefine::kindOfPath(const std::string& path)
{
    const std::string extension = lowerCaseExtension(path);
    if (extension == ".plist") {
        return KindAtlas;
    }
    if (extension == ".png") {
        return KindImage;
    }
    if (extension == ".wav") {
        return KindSoundEffect;
    }
    return KindOther;
}

void ResourcesDefine::load() const
{
    switch (_kind) {
    case KindSoundEffect:
        engine::AudioEngine::getInstance()->preloadEffect(_path);
        break;
    case KindAtlas:
        // Each of these logs what is missing; the frames or image are then missing where used.
        static_cast<void>(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(_path));
        break;
    case KindImage:
        static_cast<void>(engine::TextureCache::getInstance()->addImage(_path));
        break;
    case KindOther:
        break;
    }
}

void ResourcesDefine::unload() const
{
    switch (_kind) {
    case KindSoundEffect:
        engine::AudioEngine::getInstance()->unloadEffect(_path);
        break;
    case KindAtlas:
        // Removing the frames is a separate step from removing the texture, which is looked up by
        // its .png name, not by _path.
        engine::TextureCache::getInstance()->removeTextureForKey(getTextureNameFromPlist());
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(_path);
        break;
    case KindImage:
        engine::TextureCache::getInstance()->removeTextureForKey(_path);
        break;
    case KindOther:
        break;
    }
}

std::string ResourcesDefine::getTextureNameFromPlist() const
{
    // In an atlas path the last dot starts the extension, so "ui/Game.plist" becomes
    // "ui/Game.png".
    const size_t dot = _path.find_last_of('.');
    return (dot == std::string::npos ? _path : _path.substr(0, dot)) + ".png";
}

std::string ResourcesDefine::getLastTextureNameFromPlist() const
{
    const std::string name = getTextureNameFromPlist();
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}
