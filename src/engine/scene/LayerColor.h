// A solid colour rectangle from (0, 0) to its content size; its colour and opacity are the
// node's (so tint and fades apply), drawn with alpha blending.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class LayerColor : public Layer
{
public:
    // The size of the visible area.
    [[nodiscard]] static LayerColor* create(const Color4B& color);
    [[nodiscard]] static LayerColor* create(const Color4B& color, float width, float height);
    [[nodiscard]] bool initWithColor(const Color4B& color, float width, float height);

    void draw(DrawList* drawList, const AffineTransform& nodeToWorld) override;

protected:
    LayerColor() = default;
};

} // namespace engine
