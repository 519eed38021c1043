#include "app/SceneTest.h"

SceneTest* SceneTest::create()
{
    auto* layer = new SceneTest();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}
