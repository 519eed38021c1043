// An atlas property list on any bytes, over a small real texture: frames are read, checked
// against the texture and dropped again.
#include "FuzzSupport.h"

#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool textureWritten = [] {
        return engine::Image(64, 32, engine::Color4B(255, 255, 255, 255))
            .saveToFile(vexel_fuzz::dataDir() + "fuzz_atlas.png");
    }();
    if (!textureWritten) {
        vexel_fuzz::fail("cannot write the atlas texture");
    }
    const std::string plist = vexel_fuzz::dataDir() + "fuzz_atlas.plist";
    vexel_fuzz::writeDataFile("fuzz_atlas.plist", vexel_fuzz::asText(data, size));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithFile(plist)) {
        cache->removeSpriteFramesFromFile(plist);
    }
    if (cache->size() != 0) {
        vexel_fuzz::fail("frames of a removed atlas stayed in the cache");
    }
    return 0;
}
