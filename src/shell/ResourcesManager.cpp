#include "shell/ResourcesManager.h"

#include "shell/ResourcesDefine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/SpriteFrameCache.h"

#include <algorithm>

ResourcesManager* ResourcesManager::getInstance()
{
    return engine::ProcessSingleton<ResourcesManager>::get();
}

bool ResourcesManager::loadGlobalResources()
{
    // The result is kept rather than returned at once, so the sounds are preloaded even when the
    // atlas fails.
    const bool atlasLoaded = engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kGlobalAtlas);
    engine::AudioEngine::getInstance()->preloadBackgroundMusic(kBackgroundMusic);
    engine::AudioEngine::getInstance()->preloadEffect(kButtonClick);
    return atlasLoaded;
}

std::vector<ResourcesDefine*>
ResourcesManager::getUniqueResourcesFromList(const std::vector<ResourcesDefine*>& list,
                                             const std::vector<ResourcesDefine*>& other)
{
    std::vector<ResourcesDefine*> unique;
    for (ResourcesDefine* entry : list) {
        if (entry == nullptr) {
            continue;
        }
        // Paths are compared, not pointers, so two separate objects for one file count as the same
        // resource. Null entries in either list are skipped.
        const bool heldElsewhere = std::any_of(other.begin(), other.end(), [entry](const ResourcesDefine* o) {
            return o != nullptr && o->getPath() == entry->getPath();
        });
        if (!heldElsewhere) {
            unique.push_back(entry);
        }
    }
    return unique;
}
