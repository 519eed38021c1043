/*
 * Creates sprites from a named frame and holds one reference to that frame until it is replaced or
 * the sprite is destroyed. The preferred size is the content size itself, which starts as the
 * frame's original size.
 */
#include "engine/Scale9Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

Scale9Sprite::~Scale9Sprite()
{
    if (_frame) {
        _frame->release();
    }
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithSpriteFrameName(frameName, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& frameName, const Rect& capInsets)
{
    // Without a frame this must stop, because _frame is dereferenced below.
    if (!init() || !setSpriteFrame(frameName)) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _capInsets = capInsets;
    setContentSize(_frame->getOriginalSize());
    return true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    _capInsets = capInsets;
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
}

bool Scale9Sprite::setSpriteFrame(const std::string& frameName)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log::warn("scale9", "missing sprite frame %s", frameName.c_str());
        return false;
    }
    // Retained before the old one is released: if both are the same frame, releasing first could
    // destroy it. An unknown name has already returned, keeping the current frame.
    frame->retain();
    if (_frame) {
        _frame->release();
    }
    _frame = frame;
    return true;
}

void Scale9Sprite::draw(Renderer*, const AffineTransform&) {}

} // namespace engine
