// Scenes and layers: a scene is the root of what the director shows; a layer is a full-screen
// node whose content size is the visible size. Both keep their anchor at the lower-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node
{
public:
    [[nodiscard]] static Scene* create();
    [[nodiscard]] bool init() override;
};

class Layer : public Node
{
public:
    [[nodiscard]] static Layer* create();
    [[nodiscard]] bool init() override;
};

} // namespace engine
