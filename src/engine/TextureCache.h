// Textures loaded from image files, shared by every sprite that names the same file. The cache
// holds one reference per texture until it is removed.
//
// A file that changes on disk (the game overwrites "savefile.png" each time it saves a score
// card) is decoded again on the next request, so a sprite made from it shows the new picture,
// not the one cached the first time. One process-wide instance, never destroyed. Main thread
// only.
#pragma once

#include "engine/ProcessSingleton.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {

class Texture2D;

class TextureCache
{
public:
    static TextureCache* getInstance();

    // The texture of the file (relative names resolved through FileUtils); nullptr (logged with
    // the name) when it cannot be read or decoded.
    Texture2D* addImage(const std::string& path);
    // nullptr when the file has not been loaded.
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTextureForKey(const std::string& path);
    void removeAllTextures();
    size_t size() const { return _textures.size(); }

private:
    friend class engine::ProcessSingleton<TextureCache>;
    TextureCache() = default;
    ~TextureCache() { removeAllTextures(); }
    struct Entry
    {
        Texture2D* texture = nullptr;
        int64_t modifiedNanoseconds = 0;
        int64_t fileSize = 0;
    };
    std::map<std::string, Entry> _textures;
};

} // namespace engine
