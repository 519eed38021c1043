/*
 * Builds layers that keep their colour in the node's colour and opacity. The short create() fills
 * in the director's visible size.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color)
{
    const Size visible = Director::getInstance()->getVisibleSize();
    return create(color, visible.width, visible.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height)
{
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    // The colour is split: (10, 20, 30, 128) becomes colour (10, 20, 30) and opacity 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    // Must follow Layer::init(), which sets the visible size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer*, const AffineTransform&) {}

} // namespace engine
