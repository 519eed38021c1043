// An off-screen capture: nodes drawn into an RGBA image of a given size, for screenshots and
// the share card. World (0, 0) lands on the image's lower-left corner and one design point is
// one pixel, so a full-screen layer captured at the visible size is the screen at design
// resolution.
//
//   auto* capture = RenderTexture::create(1255, 911);
//   capture->beginWithClear(0, 0, 0, 0);
//   capture->draw(card);
//   capture->end();                       // drawn now, as the nodes are now
//   capture->saveToFile("savefile.png", true);
//
// The pixels are drawn and read back at end(), so the image is complete at once and holds no
// GPU resource; the game may still wait for the after-draw event as it would on a phone. With
// an installed frame renderer the capture uses it (GL); without one (tests that never draw a
// frame) it draws through a private software renderer, so a capture never needs a display.
// Atlases that the screen draws from their half-size pages (SpriteFrameCache) are drawn from
// their full pages in a capture, which shows them at full size.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Image.h"

#include <string>
#include <vector>

namespace engine {

class Node;

class RenderTexture : public Ref
{
public:
    // nullptr (logged) when a side is not positive.
    [[nodiscard]] static RenderTexture* create(int width, int height);
    ~RenderTexture() override;

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }

    // Starts a capture cleared to the colour (channels 0 to 1).
    void beginWithClear(float r, float g, float b, float a);
    // Queues a node (retained until end()) to be drawn with its subtree at its world transform.
    void draw(Node* node);
    // Draws the queued nodes into the image; false (logged) when drawing failed, the image is then
    // cleared.
    [[nodiscard]] bool end();
    // beginWithClear + draw + end.
    [[nodiscard]] bool render(Node* node, const Color4B& clear = Color4B(0, 0, 0, 0));

    // Rows from the top, straight alpha: the picture upright.
    const Image& getImage() const { return _image; }
    Image newImage() const { return _image; }
    // A relative name is saved in the writable directory, an absolute path as given.
    [[nodiscard]] bool saveToFile(const std::string& fileName, bool withAlpha = true) const;

private:
    RenderTexture() = default;
    void releasePending();
    int _width = 0;
    int _height = 0;
    Color4B _clear = Color4B(0, 0, 0, 0);
    std::vector<Node*> _pending;
    Image _image;
};

} // namespace engine
