/*
 * Draws one frame of a texture as a quad. The create functions lead through the matching init
 * function to setSpriteFrame(SpriteFrame*), which takes a reference on the frame, adopts its
 * original size as content size and rebuilds the quad. Frame changes and flips go through
 * updateQuad(), which stores the corners in content space; draw() only adds the node's transform,
 * colour and opacity, so moving or tinting the sprite needs no rebuild.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureCache.h"

namespace engine {

namespace {

constexpr const char* kTag = "sprite";

} // namespace

Sprite::Sprite() = default;

Sprite::~Sprite()
{
    // Gives back the reference taken in setSpriteFrame().
    if (_frame) {
        _frame->release();
    }
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    return createAutoreleased(new Sprite(),
                              [&](Sprite& sprite) { return sprite.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame)
{
    return createAutoreleased(new Sprite(),
                              [&](Sprite& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::create(const std::string& imageFile)
{
    return createAutoreleased(new Sprite(), [&](Sprite& sprite) { return sprite.initWithFile(imageFile); });
}

bool Sprite::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::warn(kTag, "missing sprite frame %s", frameName.c_str());
        return false;
    }
    if (!initWithSpriteFrame(frame)) {
        return false;
    }
    // Stored last, because setSpriteFrame() clears the name whenever it changes the frame.
    _frameName = frameName;
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame)
{
    if (!frame) {
        log::warn(kTag, "no sprite frame given");
        return false;
    }
    if (!init()) {
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    if (!texture) {
        log::warn(kTag, "cannot make a sprite of image %s", imageFile.c_str());
        return false;
    }
    const Size size = texture->getContentSize();
    // The frame covers the whole image with no trim offset, so its rectangle and its original size
    // are the same. A null result would be caught by initWithSpriteFrame().
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(Vec2::ZERO, size), false, Vec2::ZERO, size);
    return initWithSpriteFrame(frame);
}

bool Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::warn(kTag, "missing sprite frame %s", frameName.c_str());
        return false;
    }
    setSpriteFrame(frame);
    _frameName = frameName;
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame)
{
    if (frame == _frame) {
        return;
    }
    // The new frame is retained before the old one is released, in case the old one holds the last
    // reference to something the new one needs.
    if (frame) {
        frame->retain();
    }
    if (_frame) {
        _frame->release();
    }
    _frame = frame;
    _frameName.clear();
    // Without a frame the content size and the old quad stay as they were; draw() then skips the
    // sprite.
    if (_frame) {
        setContentSize(_frame->getOriginalSize());
    }
    updateQuad();
}

void Sprite::setFlippedX(bool flipped)
{
    if (_flippedX != flipped) {
        _flippedX = flipped;
        updateQuad();
    }
}

void Sprite::setFlippedY(bool flipped)
{
    if (_flippedY != flipped) {
        _flippedY = flipped;
        updateQuad();
    }
}

void Sprite::updateQuad()
{
    markDrawingChanged();
    if (!_frame) {
        return;
    }
    const Rect& rect = _frame->getRect();
    const Vec2 origin = _frame->getTrimOrigin();
    const float w = rect.size.width;
    const float h = rect.size.height;
    // Corners run bottom-left, bottom-right, top-right, top-left. An origin of (3, 5) and a 10 by
    // 20 rectangle give (3, 5), (13, 5), (13, 25), (3, 25).
    _quad.position[0] = origin;
    _quad.position[1] = Vec2(origin.x + w, origin.y);
    _quad.position[2] = Vec2(origin.x + w, origin.y + h);
    _quad.position[3] = Vec2(origin.x, origin.y + h);
    // Frame pixels of the four corners, from the frame's top-left: bl, br, tr, tl.
    float left = 0.0f;
    float right = w;
    float top = 0.0f;
    float bottom = h;
    // A flip leaves the corners in place and swaps the texture edges they sample: with w = 40,
    // left becomes 40 and right 0.
    if (_flippedX) {
        std::swap(left, right);
    }
    if (_flippedY) {
        std::swap(top, bottom);
    }
    // Positions grow upwards but frame pixels grow downwards, so the lower corners take `bottom`;
    // the order must match that of the positions.
    _quad.texCoord[0] = _frame->textureCoordinate(left, bottom);
    _quad.texCoord[1] = _frame->textureCoordinate(right, bottom);
    _quad.texCoord[2] = _frame->textureCoordinate(right, top);
    _quad.texCoord[3] = _frame->textureCoordinate(left, top);
}

void Sprite::draw(DrawList* drawList, const AffineTransform& nodeToWorld)
{
    if (!_frame || !drawList) {
        return;
    }
    drawList->addQuad(nodeToWorld, _quad, _frame->getTexture(), Color4B(_displayedColor, _displayedOpacity),
                      _globalZOrder);
}

} // namespace engine
