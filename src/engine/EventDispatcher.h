// Delivers touches, keys and custom events to listeners.
//
// Touch order: listeners with negative fixed priorities first (lowest first), then scene-graph
// listeners (front-most node first: the reverse of draw order), then positive fixed priorities
// (lowest first); equal fixed priorities in order of registration. A scene-graph listener hears
// only while its node is on stage and not paused. Listeners may be added and removed from
// inside a callback; changes take effect for the next event.
#pragma once

#include "engine/Event.h"
#include "engine/Geometry.h"

#include <functional>
#include <map>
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
    void removeCustomEventListeners(const std::string& eventName);
    void setPriority(EventListener* listener, int fixedPriority);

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
    struct Impl;
    Impl* _impl;
};

} // namespace engine
