// Preloads, once at launch, what every screen needs: the global atlas "GameUI.plist" (every
// atlas frame the game draws comes from it), the background music and the button click. Scenes
// load nothing of their own, so the per-scene bookkeeping is not kept. The atlas stays cached
// for the whole run.
//
// One process-wide instance, made on first use and never destroyed. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <vector>

class ResourcesDefine;

class ResourcesManager
{
public:
    static constexpr const char* kGlobalAtlas = "GameUI.plist";
    static constexpr const char* kBackgroundMusic = "Sounds/background.mp3";
    static constexpr const char* kButtonClick = "Sounds/button_click.mp3";

    static ResourcesManager* getInstance();

    // The atlas frames into the frame cache, then the music, then the click. False when the
    // atlas could not be loaded (the engine has logged why): nothing can be drawn without it.
    [[nodiscard]] bool loadGlobalResources();

    // The entries of `list`, in its order, whose path no entry of `other` has; entries are
    // shared, and duplicates inside `list` stay.
    static std::vector<ResourcesDefine*>
    // Named by the behaviour; the game does not call it (tests do).
    getUniqueResourcesFromList(const std::vector<ResourcesDefine*>& list,
                               const std::vector<ResourcesDefine*>& other);

    ResourcesManager(const ResourcesManager&) = delete;
    ResourcesManager& operator=(const ResourcesManager&) = delete;

private:
    friend class engine::ProcessSingleton<ResourcesManager>;
    ResourcesManager() = default;
};
