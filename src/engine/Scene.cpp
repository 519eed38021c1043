/*
 * Creates scenes and layers in two steps: construct, then init(), with the object deleted and
 * nullptr returned if that fails. Both start at the director's visible size, and success hands
 * them to autorelease.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create()
{
    auto* scene = new Scene();
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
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
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    // Read once, during init(); subclasses wanting another size set it afterwards.
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

} // namespace engine
