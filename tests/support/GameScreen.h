// Small helpers for tests of the game's screens: the generated atlas loaded for real, and the
// popup on screen as the kind a test expects.
#pragma once

#include "popups/PopupManager.h"

namespace engine::test {

// Points the resources at the build's generated ones and loads the real atlas "GameUI.plist",
// over any stand-in frames an earlier test of the process put under the same names. False when
// the atlas is missing (the vexel_assets target was not built).
bool loadGeneratedAtlas();

// The popup on screen when it is a T; nullptr when none is shown or it is of another kind.
template <typename T> T* currentPopup()
{
    return dynamic_cast<T*>(PopupManager::getInstance()->getCurrentPopup());
}

} // namespace engine::test
