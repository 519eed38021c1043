// Listeners registered with the event dispatcher. They are reference counted; the dispatcher
// retains each registered listener until it is removed.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Event.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class Touch;

class EventListener : public Ref
{
public:
    enum class Type
    {
        TouchOneByOne,
        Keyboard,
        Custom,
    };

    Type getType() const { return _type; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Set by the dispatcher: the node of a scene-graph listener (none for fixed priorities) and
    // the fixed priority (0 for scene-graph listeners).
    Node* getAssociatedNode() const { return _node; }
    bool isRegistered() const { return _registered; }

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _registered = false;
    // Set while the node of a scene-graph listener is paused or off stage.
    bool _paused = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    uint64_t _registrationOrder = 0;
};

// Single-touch listener. A touch is claimed by returning true from onTouchBegan; only claimed
// touches reach onTouchMoved/Ended/Cancelled of that listener. A swallowing listener that claims
// a touch hides it from every listener after it.
class EventListenerTouchOneByOne : public EventListener
{
public:
    [[nodiscard]] static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    friend class EventDispatcher;
    bool _swallowTouches = false;
    std::vector<int> _claimedTouchIds;
};

class EventListenerKeyboard : public EventListener
{
public:
    [[nodiscard]] static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerCustom : public EventListener
{
public:
    [[nodiscard]] static EventListenerCustom* create(const std::string& eventName,
                                                     std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return _eventName; }

private:
    friend class EventDispatcher;
    EventListenerCustom() : EventListener(Type::Custom) {}
    std::string _eventName;
    std::function<void(EventCustom*)> _callback;
};

} // namespace engine
