/*
 * Creates the layer and runs the init declared by its base.
 */
#include "app/SceneTest.h"

SceneTest* SceneTest::create()
{
    return engine::createAutoreleased(new SceneTest(), [&](SceneTest& layer) { return layer.init(); });
}
