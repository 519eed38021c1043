/*
 * Draws a sprite frame stretched to the content size as up to nine quads, with the corners kept at
 * their own size while they fit. Changing the frame, cap insets or content size rebuilds the quads
 * in updateSlices(), and draw() only queues the stored result. Cap insets are in frame pixels from
 * the top-left, while the quads are in content space with y up.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/base/Log.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/SpriteFrameCache.h"

#include <algorithm>

namespace engine {

namespace {

constexpr const char* kTag = "scale9";

Rect middleThird(const Size& size)
{
    return Rect(size.width / 3.0f, size.height / 3.0f, size.width / 3.0f, size.height / 3.0f);
}

// The two outer slices of one axis at the drawn length: unscaled when they fit, shrunk evenly
// when they do not.
void fitCorners(float first, float last, float length, float& outFirst, float& outLast)
{
    const float both = first + last;
    if (both <= length || both <= 0.0f) {
        outFirst = first;
        outLast = last;
        return;
    }
    const float shrink = length / both;
    outFirst = first * shrink;
    outLast = last * shrink;
}

} // namespace

Scale9Sprite::~Scale9Sprite()
{
    if (_frame) {
        _frame->release();
    }
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    return createAutoreleased(new Scale9Sprite(), [&](Scale9Sprite& sprite) {
        return sprite.initWithSpriteFrameName(frameName, capInsets);
    });
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    // The frame has to be set first, because its original size becomes the content size below.
    if (!Node::init() || !setSpriteFrame(frameName)) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(_frame->getOriginalSize());
    setCapInsets(capInsets);
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
    updateSlices();
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

void Scale9Sprite::setContentSize(const Size& size)
{
    Node::setContentSize(size);
    updateSlices();
}

// Returns false on an unknown name and keeps the previous frame. The content size stays as it was,
// so a new frame is stretched to the current size.
bool Scale9Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::warn(kTag, "missing sprite frame %s", frameName.c_str());
        return false;
    }
    // Retained before the old one is released, so setting the same frame again cannot free it.
    frame->retain();
    if (_frame) {
        _frame->release();
    }
    _frame = frame;
    updateSlices();
    return true;
}

// All-zero insets mean the middle third; insets that are negative or reach past the frame fall
// back to it too.
Rect Scale9Sprite::usableInsets(const Size& original) const
{
    const Rect& insets = _capInsets;
    if (insets == Rect::ZERO) {
        return middleThird(original);
    }
    if (insets.origin.x < 0.0f || insets.origin.y < 0.0f || insets.size.width < 0.0f ||
        insets.size.height < 0.0f || insets.getMaxX() > original.width ||
        insets.getMaxY() > original.height) {
        log::warn(kTag, "cap insets (%g, %g, %g, %g) do not fit a %gx%g frame; using the middle third",
                  insets.origin.x, insets.origin.y, insets.size.width, insets.size.height, original.width,
                  original.height);
        return middleThird(original);
    }
    return insets;
}

void Scale9Sprite::updateSlices()
{
    // The frame and cap insets are state that Node's setters know nothing of, so the mark is made
    // here, on every call, even when the values are equal.
    markDrawingChanged();
    _sliceCount = 0;
    if (!_frame) {
        return;
    }
    const Size original = _frame->getOriginalSize();
    const Rect insets = usableInsets(original);
    const float left = insets.origin.x;
    const float right = original.width - insets.getMaxX();
    const float top = insets.origin.y;
    const float bottom = original.height - insets.getMaxY();
    float drawnLeft = 0.0f;
    float drawnRight = 0.0f;
    float drawnTop = 0.0f;
    float drawnBottom = 0.0f;
    fitCorners(left, right, _contentSize.width, drawnLeft, drawnRight);
    // Bottom comes first because content y grows upwards.
    fitCorners(bottom, top, _contentSize.height, drawnBottom, drawnTop);

    // Destination stops in content space (y up), source stops in frame pixels from the top-left.
    const Stops stops{{0.0f, drawnLeft, _contentSize.width - drawnRight, _contentSize.width},
                      {0.0f, drawnBottom, _contentSize.height - drawnTop, _contentSize.height},
                      {0.0f, left, insets.getMaxX(), original.width},
                      {original.height, insets.getMaxY(), top, 0.0f}};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Empty slices are skipped, such as the middle column when the corners take up the
            // whole width.
            if (stops.xs[column + 1] > stops.xs[column] && stops.ys[row + 1] > stops.ys[row]) {
                _slices[_sliceCount++] = slice(stops, row, column);
            }
        }
    }
}

Quad Scale9Sprite::slice(const Stops& stops, int row, int column) const
{
    // A trimmed frame's pixels start inside the original size.
    const Rect& rect = _frame->getRect();
    const Vec2 trim = _frame->getTrimOrigin();
    const float trimLeft = trim.x;
    // The trim origin counts from the bottom: an original height of 100, trim y of 10 and rect
    // height of 60 leave 30 trimmed at the top.
    const float trimTop = _frame->getOriginalSize().height - trim.y - rect.size.height;
    const auto texCoord = [&](int u, int v) {
        // A stop inside the trimmed margin is moved to the edge of the frame's rect, so no
        // neighbouring texture pixels are sampled.
        return _frame->textureCoordinate(std::clamp(stops.us[u] - trimLeft, 0.0f, rect.size.width),
                                         std::clamp(stops.vs[v] - trimTop, 0.0f, rect.size.height));
    };
    Quad quad;
    quad.position[0] = Vec2(stops.xs[column], stops.ys[row]);
    quad.position[1] = Vec2(stops.xs[column + 1], stops.ys[row]);
    quad.position[2] = Vec2(stops.xs[column + 1], stops.ys[row + 1]);
    quad.position[3] = Vec2(stops.xs[column], stops.ys[row + 1]);
    quad.texCoord[0] = texCoord(column, row);
    quad.texCoord[1] = texCoord(column + 1, row);
    quad.texCoord[2] = texCoord(column + 1, row + 1);
    quad.texCoord[3] = texCoord(column, row + 1);
    return quad;
}

void Scale9Sprite::draw(DrawList* drawList, const AffineTransform& nodeToWorld)
{
    if (!_frame || !drawList) {
        return;
    }
    // Colour and opacity are read at draw time, so changing them needs no new slices.
    const Color4B color(_displayedColor, _displayedOpacity);
    for (size_t i = 0; i < _sliceCount; ++i) {
        drawList->addQuad(nodeToWorld, _slices[i], _frame->getTexture(), color, _globalZOrder);
    }
}

} // namespace engine
