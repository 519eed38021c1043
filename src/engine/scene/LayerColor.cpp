/*
 * Stores a colour and a size as plain node state (colour, opacity, content size) and, at draw
 * time, builds one quad from that state. Nothing else is kept, so a later change of size, tint or
 * opacity shows at the next draw.
 */
#include "engine/scene/LayerColor.h"

#include "engine/gfx/DrawList.h"
#include "engine/scene/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color)
{
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    return createAutoreleased(new LayerColor(),
                              [&](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList* drawList, const AffineTransform& nodeToWorld)
{
    // The displayed opacity can be 0 through a faded parent as well as through this layer's own
    // alpha.
    if (!drawList || _contentSize.width <= 0.0f || _contentSize.height <= 0.0f || _displayedOpacity == 0) {
        return;
    }
    const Quad quad{{Vec2::ZERO, Vec2(_contentSize.width, 0.0f),
                     Vec2(_contentSize.width, _contentSize.height), Vec2(0.0f, _contentSize.height)},
                    {}};
    drawList->addQuad(nodeToWorld, quad, nullptr, Color4B(_displayedColor, _displayedOpacity), _globalZOrder);
}

} // namespace engine
