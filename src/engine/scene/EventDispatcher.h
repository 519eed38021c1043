// Delivers touches, keys and custom events to listeners.
//
// Touch order: listeners with negative fixed priorities first (lowest first), then scene-graph
// listeners (front-most node first: the reverse of draw order), then positive fixed priorities
// (lowest first); equal fixed priorities in order of registration. A scene-graph listener hears
// only while its node is on stage and not paused. Listeners may be added and removed from
// inside a callback; changes take effect for the next event.
//
// Details:
// - Scene-graph order is the draw order reversed: the overlay (the director's notification node)
//   is in front of the running scene; within each tree nodes are ordered as visit() draws them
//   (global z-order first, then traversal order), hidden nodes included: whether a hidden
//   ancestor silences a listener is that listener's own rule. Listeners on nodes that are not
//   reachable from the running scene or the overlay (for instance inside a scene that is fading
//   in or out) do not hear touches.
// - A listener that returns true from onTouchBegan claims the touch; only claimers hear its
//   moved, ended and cancelled events, in the order they claimed it. A swallowing claimer hides
//   the touch from every listener after it. Touches with the same id as a touch that is still
//   down cancel the old one first.
// - A listener removed during a dispatch is not called again, not even for the event being
//   delivered, and loses the touches it claimed; one added during a dispatch hears from the next
//   event on.
// - Keyboard events go to keyboard listeners in the same order; custom events to the listeners
//   of their name, by fixed priority and then in order of registration.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Event.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EventListener;
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Touch;

class EventDispatcher
{
public:
    // The name of the custom event dispatched after every frame has been drawn.
    static constexpr const char* kEventAfterDraw = "director_after_draw";

    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (refused and logged).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    // Every scene-graph listener of `node` (and of its children when recursive).
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void setPriority(EventListener* listener, int fixedPriority);
    // Nodes call these when they are paused or leave the stage, and when they resume or enter.
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasEventListener(const EventListener* listener) const;

    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchKey(KeyCode key, bool pressed);

    // Touch input in design coordinates, as the platform layer (or a test) reports it.
    void handleTouchBegan(int id, const Vec2& location);
    void handleTouchMoved(int id, const Vec2& location);
    void handleTouchEnded(int id, const Vec2& location);
    void handleTouchCancelled(int id, const Vec2& location);
    // Ids of the touches that are down now.
    std::vector<int> activeTouchIds() const;

private:
    void setPausedForTarget(Node* node, bool recursive, bool paused);
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
