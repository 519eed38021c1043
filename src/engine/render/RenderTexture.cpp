/*
 * Collects nodes between beginWithClear() and end(), then has a frame renderer draw them into an
 * image in one go. The nodes are retained while they wait and released once drawn, so a caller may
 * drop its own references in between. Nothing is drawn before end(), so a node shows the state it
 * has then, not the one it had at draw().
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareTarget.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "capture";

// Out-of-range values are clamped and the rest rounded to the nearest byte: 0.5 gives 127.5, which
// becomes 128, and 1.2 gives 255.
uint8_t channel(float value)
{
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A capture draws one design point to a pixel, twice the size a half-size atlas page is made
// for (a small window's): the atlases draw from their full pages while it lasts, and go back
// to what the screen uses after it.
class FullSizePages
{
public:
    FullSizePages() : _halfBefore(SpriteFrameCache::getInstance()->usesHalfSizeTextures())
    {
        SpriteFrameCache::getInstance()->setHalfSizeTextures(false);
    }
    ~FullSizePages() { SpriteFrameCache::getInstance()->setHalfSizeTextures(_halfBefore); }
    FullSizePages(const FullSizePages&) = delete;
    FullSizePages& operator=(const FullSizePages&) = delete;

private:
    const bool _halfBefore;
};

} // namespace

RenderTexture* RenderTexture::create(int width, int height)
{
    if (width <= 0 || height <= 0) {
        log::warn(kTag, "refusing a capture of %dx%d", width, height);
        return nullptr;
    }
    auto* capture = new RenderTexture();
    capture->_width = width;
    capture->_height = height;
    capture->_image = Image(width, height);
    return createAutoreleased(capture);
}

RenderTexture::~RenderTexture()
{
    // A capture that was begun but never ended still holds references to its queued nodes.
    releasePending();
}

void RenderTexture::releasePending()
{
    for (Node* node : _pending) {
        node->release();
    }
    _pending.clear();
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    // Nodes left from a capture that was not ended are dropped, so they do not show up in this
    // one.
    releasePending();
    _clear = Color4B(channel(r), channel(g), channel(b), channel(a));
}

void RenderTexture::draw(Node* node)
{
    if (node) {
        node->retain();
        _pending.push_back(node);
    }
}

bool RenderTexture::end()
{
    bool ok = false;
    {
        // Lives only for this inner block, so the atlases are back to the screen's setting before
        // the nodes are released, whether or not drawing worked.
        const FullSizePages fullSize;
        if (Renderer* renderer = Renderer::getCurrent()) {
            ok = renderer->captureNodes(_pending, _width, _height, _clear, _image);
        } else if (const std::unique_ptr<SoftwareTarget> backend = SoftwareTarget::create(_width, _height)) {
            // Never installed: it draws this one capture and goes before the backend it refers to,
            // being declared after it.
            Renderer privateRenderer(*backend);
            ok = privateRenderer.captureNodes(_pending, _width, _height, _clear, _image);
        }
    }
    releasePending();
    if (!ok) {
        log::warn(kTag, "capture of %dx%d failed; the image is left blank", _width, _height);
        // Replaces whatever an earlier capture left, so a failure cannot pass for the old picture.
        _image = Image(_width, _height, _clear);
    }
    return ok;
}

bool RenderTexture::render(Node* node, const Color4B& clear)
{
    // The bytes survive the trip through floats: 128 / 255 times 255 rounds back to 128.
    beginWithClear(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    draw(node);
    return end();
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha) const
{
    const std::string path = !fileName.empty() && fileName.front() == '/'
                                 ? fileName
                                 : FileUtils::getInstance()->getWritablePath() + fileName;
    if (!_image.saveToFile(path, withAlpha)) {
        log::warn(kTag, "cannot save the capture as %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
