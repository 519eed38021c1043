// Textures loaded from image files, shared by every sprite that names the same file. The cache
// holds one reference per texture until it is removed.
//
// A file that changes on disk (the game overwrites "savefile.png" each time it saves a score
// card) is decoded again on the next request, so a sprite made from it shows the new picture,
// not the one cached the first time. One process-wide instance, never destroyed. Main thread
// only (decodeInBackground hands the decoding alone to a worker thread).
#pragma once

#include "engine/base/ProcessSingleton.h"

#include "engine/gfx/Image.h"
#include "engine/io/FileStamp.h"

#include <cstdint>
#include <future>
#include <map>
#include <optional>
#include <string>

namespace engine {

class Texture2D;

class TextureCache
{
public:
    static TextureCache* getInstance();

    // The texture of the file (relative names resolved through FileUtils); nullptr (logged with
    // the name) when it cannot be read or decoded.
    [[nodiscard]] Texture2D* addImage(const std::string& path);
    // Starts decoding the file on a worker thread, so that the addImage() that follows finds its
    // pixels ready instead of decoding them then: at launch the atlas decodes while the window
    // and its GL context are made. Does nothing for a missing file or one already cached or on
    // its way; addImage() decodes afresh when the file changed meanwhile. The worker logs
    // nothing: addImage() reports a failed decoding it takes, and one it does not take (the file
    // changed or went away, or finishBackgroundDecoding() dropped it) is forgotten, so what the
    // log says never depends on which thread came first.
    void decodeInBackground(const std::string& path);
    // Waits for the decodings no addImage() took (a launch that failed before loading the atlas)
    // and drops them, so that no worker outlives the run that started it.
    void finishBackgroundDecoding();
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
        FileStamp stamp;
    };
    struct Decoded
    {
        Image image; // empty when the decoding failed
        std::string failure; // why, to be logged by the one who takes it
    };
    struct Decoding
    {
        std::future<Decoded> result;
        FileStamp stamp;
    };
    // What the background decoding of the file gave when the file's stamp is still the one seen
    // then; nothing when the file changed or none was decoding.
    [[nodiscard]] std::optional<Decoded> takeDecoded(const std::string& fullPath, const FileStamp& stamp);
    std::map<std::string, Entry> _textures;
    // By full path, until addImage() takes the result.
    std::map<std::string, Decoding> _decodings;
};

} // namespace engine
