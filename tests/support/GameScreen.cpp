/*
 * Points file lookup at the generated resources first, so that the atlas name resolves there when
 * the sprite frame cache reloads it.
 */
#include "support/GameScreen.h"

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"

namespace engine::test {

bool loadGeneratedAtlas()
{
    FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->removeSpriteFramesFromFile("GameUI.plist");
    return cache->addSpriteFramesWithFile("GameUI.plist");
}

} // namespace engine::test
