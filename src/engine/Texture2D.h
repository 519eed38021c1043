// A texture: an Image kept in memory plus the GPU copies made from it, one per SDL renderer
// that has drawn it. Uploading is lazy (on the first draw), so atlases and labels can be made
// before any renderer exists (tests of the game's layout need their sizes, not their pixels),
// and a texture survives the renderer that drew it: when a renderer goes away it tells every
// texture to forget its copy (SDL already freed it), and the next renderer uploads again.
//
// Reference counted like every engine object; the texture cache, sprite frames and labels hold
// references. Main thread only.
#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/SdlHandles.h"

#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture2D : public Ref
{
public:
    // nullptr for an empty image. Autoreleased.
    static Texture2D* createWithImage(Image image);
    ~Texture2D() override;

    int getPixelsWide() const { return _image.getWidth(); }
    int getPixelsHigh() const { return _image.getHeight(); }
    Size getContentSize() const
    {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
    }
    const Image& getImage() const { return _image; }

    // Replaces the pixels (a label's new text); GPU copies are made again on their next draw.
    void setImage(Image image);

    // No pixel is even partly transparent, so the texture may be drawn without blending. Found
    // on the first call (stopping at the first transparent pixel) and kept until setImage().
    bool isOpaque();

    // The copy for `renderer`, uploaded now if needed; nullptr (logged once) when the upload
    // fails.
    SDL_Texture* getSdlTexture(SDL_Renderer* renderer);

    // Called just before `renderer` is destroyed: every texture frees its copy for it.
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    enum class Opacity : uint8_t
    {
        Unknown,
        Opaque,
        Transparent,
    };
    Texture2D() = default;
    Image _image;
    std::vector<std::pair<SDL_Renderer*, sdl::TexturePtr>> _copies;
    bool _uploadFailed = false;
    Opacity _opacity = Opacity::Unknown;
};

} // namespace engine
