// A touch listener held by the node that made it. The node keeps its own reference so that it
// can re-prioritise or replace the listener later; dropping the holder takes the listener out of
// the dispatcher it was registered with, so a dead node's handlers can never be called.
#pragma once

namespace engine {

class EventDispatcher;
class EventListenerTouchOneByOne;
class Node;

class OwnedTouchListener
{
public:
    OwnedTouchListener() = default;
    OwnedTouchListener(const OwnedTouchListener&) = delete;
    OwnedTouchListener& operator=(const OwnedTouchListener&) = delete;
    ~OwnedTouchListener() { reset(); }

    // Drops the listener held (see reset) and starts a new swallowing one, for the owner to bind
    // its handlers to before registering it.
    EventListenerTouchOneByOne& renew();
    void addWithFixedPriority(EventDispatcher* dispatcher, int priority);
    void addWithSceneGraphPriority(EventDispatcher* dispatcher, Node* node);
    // Unregisters the listener if it still is registered, and lets it go.
    void reset();

    EventListenerTouchOneByOne* get() const { return _listener; }
    explicit operator bool() const { return _listener != nullptr; }
    bool isRegistered() const;

private:
    EventListenerTouchOneByOne* _listener = nullptr;
    EventDispatcher* _dispatcher = nullptr;
};

} // namespace engine
