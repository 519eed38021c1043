// Which scene was set up last, and the one before it. One process-wide instance, made on first
// use and never destroyed; the scene framework writes it when a scene layer initialises and
// analytics reads it for the screen name.
//
// The stack of scene ids is kept for callers that push and pop, although no scene change in the
// game does so today; it is plain state without locks, main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include "shell/SceneID.h"

#include <vector>

class SceneData
{
public:
    static SceneData* getInstance();

    // A new id moves the current one into the last one; the current id again changes nothing.
    void setCurrentSceneID(SceneID id);
    SceneID getCurrentSceneID() const { return _currentSceneID; }
    SceneID getLastSceneID() const { return _lastSceneID; }

    // The scene stack. Named by the behaviour; the game calls none of these four (tests do).
    void pushSceneID(SceneID id);
    // Does nothing on an empty stack.
    void popSceneID();
    // SceneIDNone on an empty stack.
    SceneID getStackLastSceneID() const;
    bool isPopSceneAvailable() const { return !_sceneStack.empty(); }

private:
    friend class engine::ProcessSingleton<SceneData>;
    SceneData() = default;

    SceneID _currentSceneID = SceneIDNone;
    SceneID _lastSceneID = SceneIDNone;
    std::vector<SceneID> _sceneStack;
};
