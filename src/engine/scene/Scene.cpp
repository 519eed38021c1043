/*
 * Builds autoreleased scenes and layers sized to the director's visible area; the size is read in
 * init(), once Node::init() has succeeded, so the director must know its visible size before
 * either is created.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene* Scene::create()
{
    return createAutoreleased(new Scene(), [&](Scene& scene) { return scene.init(); });
}

bool Scene::init()
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

Layer* Layer::create()
{
    return createAutoreleased(new Layer(), [&](Layer& layer) { return layer.init(); });
}

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
