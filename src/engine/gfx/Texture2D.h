// A texture: its pixels plus the GPU copies made from them, one per SDL renderer that has drawn
// it. Uploading is lazy (on the first draw), so atlases and labels can be made before any
// renderer exists (tests of the game's layout need their sizes, not their pixels), and a texture
// survives the renderer that drew it: when a renderer goes away it tells every texture to forget
// its copy (SDL already freed it), and the next renderer uploads again.
//
// A texture made from a file lets its pixels go once they are uploaded (the atlas alone is 8 MiB
// that the GPU copy already holds) and reads the file again when a new renderer needs them (the
// host's GL context lost and re-made). A texture made from pixels in memory (a label's text, a
// test's picture) has nothing to read them back from and keeps them.
//
// Reference counted like every engine object; the texture cache, sprite frames and labels hold
// references. Main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/io/FileStamp.h"

#include <string>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D : public Ref
{
public:
    // nullptr for an empty image. Autoreleased. The pixels stay in memory.
    static Texture2D* createWithImage(Image image);
    // `decoded` is what the file at `fullPath` (as stamped) holds; the pixels are let go after
    // their first upload and read from the file again for a later one. nullptr for an empty
    // image. Autoreleased.
    static Texture2D* createWithImageFile(Image decoded, const std::string& fullPath, const FileStamp& stamp);
    ~Texture2D() override;

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const
    {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
    }
    // The pixels while they are in memory: for a texture made from a file, empty once uploaded
    // (whatever must be known about them is found when they arrive, see readArrivingPixels()).
    const Image& getImage() const { return _image; }
    // The file the pixels are read back from; empty for pixels made in memory.

    // Replaces the pixels (a label's new text); GPU copies are made again on their next draw.
    void setImage(Image image);
    // Replaces the pixels with a file's new contents (it changed on disk).
    void setImageFromFile(Image decoded, const std::string& fullPath, const FileStamp& stamp);

    // No pixel is even partly transparent, so the texture may be drawn without blending.
    bool isOpaque() const { return _opaque; }
    // Changes whenever the pixels are replaced, to a number no other pixels of any texture of the
    // process ever had: a still picture drawn from the texture tells by it that it is out of date.
    uint64_t getContentSerial() const { return _contentSerial; }

    // The copy for `renderer`, uploaded now if needed; nullptr (logged once) when the upload
    // fails or the file behind the texture can no longer give the pixels it had (the texture then
    // draws nothing until it is loaded again).
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer);

    // Called just before `renderer` is destroyed: every texture frees its copy for it.
    static void forgetRenderer(SDL_Renderer* renderer);
    // Counts every upload of pixels to a renderer, by any texture: a frame drawn after one may
    // differ from the last even where its quads do not (a texture made again at a freed one's
    // address).
    static uint64_t getUploadCount();
    // Counts forgetRenderer() calls: after one, a texture whose upload had failed tries again.
    static uint64_t getForgetCount();

private:
    Texture2D() = default;
    // Everything the texture needs to know about its pixels is found here, each time new pixels
    // arrive: those of a file are gone after the upload.
    void readArrivingPixels();
    // The file's pixels again for an upload; false (logged) when the file is gone, changed since,
    // or no longer decodes to the same size.
    [[nodiscard]] bool rereadSourceFile(Image& into) const;
    Image _image;
    int _width = 0;
    int _height = 0;
    std::string _sourceFile;
    FileStamp _sourceStamp;
    std::vector<std::pair<SDL_Renderer*, sdl::TexturePtr>> _copies;
    bool _uploadFailed = false;
    bool _opaque = false;
    uint64_t _contentSerial = 0;
};

} // namespace engine
