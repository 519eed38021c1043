// The director: one per process. It owns the scheduler, the action manager and the event
// dispatcher, holds the running scene and the overlay node, and advances the world one frame at
// a time with step(dt):
//
//   1. functions queued for the main thread, 2. the scheduler (updates and timers),
//   3. the actions, 4. scene replacement, 5. drawing (through the draw hook; nothing without
//   one), 6. the "after draw" custom event, 7. the autorelease pool is drained.
//
// Tests and headless runs call step() themselves; the desktop loop calls it at the frame interval.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;
class TransitionFade;
class View;

class Director
{
public:
    static Director* getInstance();

    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame's actions (or at once when no frame runs);
    // the replaced scene exits and is released, without clean-up, so a scene that someone keeps
    // finds its scheduled calls and actions again when it comes back. A replacement while a fade
    // runs first completes that fade.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }

    // The overlay: drawn above every scene and kept across scene changes. It is not entered by
    // the director; its owner calls onEnter itself.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return _notificationNode; }

    void setOpenGLView(View* view);
    View* getOpenGLView() const { return _view; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    // Seconds between frames; 1/60 by default.
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // One frame of dt seconds. Does nothing while paused.
    void step(float dt);
    uint64_t getTotalFrames() const { return _totalFrames; }
    // Stops and restarts the frame loop (entering and leaving the background).
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    // Asks the platform loop to end after this frame.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }

    // The renderer draws the running scene and then the overlay.
    using DrawHook = std::function<void(Node* runningScene, Node* overlay)>;
    void setDrawHook(DrawHook hook) { _drawHook = std::move(hook); }

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

private:
    friend class TransitionFade;
    friend class ProcessSingleton<Director>;
    Director();
    ~Director();
    // The process reset (ProcessSingleton): ends the running scene and lets the scenes and the
    // overlay go while this director still answers.
    void beforeProcessReset();
    void setNextScene();
    // Called by a fade when it ends: `inScene` becomes the running scene without entering again.
    void finishTransition(TransitionFade* transition, Scene* inScene);

    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;
    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Node* _notificationNode = nullptr;
    View* _view = nullptr;
    double _animationInterval = 1.0 / 60.0;
    uint64_t _totalFrames = 0;
    bool _paused = false;
    bool _endRequested = false;
    bool _inFrame = false;
    DrawHook _drawHook;
};

} // namespace engine
