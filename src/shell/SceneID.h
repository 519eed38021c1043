// The identifiers of the game's screens. The values are fixed: they are recorded by SceneData and
// turned into analytics screen names, and 4 is deliberately unused.
#pragma once

#include <cstdint>

enum SceneID : int32_t
{
    SceneIDNone = 0, // no scene set up yet
    SceneIDSplash = 1,
    SceneIDGame = 2,
    SceneIDMenu = 3,
    SceneIDTest = 5,
};
