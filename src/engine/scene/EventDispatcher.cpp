/*
 * Keeps registered listeners and delivers custom, key and touch events to them. `listeners` holds
 * the references, byNode indexes the node-bound ones by node, and `touches` records who claimed
 * each finger that is down. A dispatch takes a retained snapshot from ordered() and asks hears()
 * again before each call, so callbacks may add, remove or pause listeners: additions wait for the
 * next dispatch, removals and pauses count at once. A touch goes through the whole order only when
 * it begins; its moves, end or cancellation reach just the listeners that claimed it.
 */
#include "engine/scene/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// Keeps every listener of a dispatch alive while it runs, whatever the callbacks remove.
class RetainedList
{
public:
    // _held is filled from the member, not from the parameter, which has been moved from by then.
    // This relies on _listeners being declared before _held, as members are initialised in
    // declaration order.
    explicit RetainedList(std::vector<EventListener*> listeners)
        : _listeners(std::move(listeners)), _held(_listeners.begin(), _listeners.end())
    {
    }

    const std::vector<EventListener*>& get() const { return _listeners; }

private:
    std::vector<EventListener*> _listeners;
    std::vector<RefPtr<EventListener>> _held;
};

// Appends `node`'s tree in the order visit() draws it, hidden nodes included.
void collectDrawOrder(Node* node, std::vector<Node*>& out)
{
    // Sorting comes first because the loop below stops at the first child that is not negative.
    // With children at local z -1, 0 and 2 the order is: the -1 subtree, the node, then the 0 and
    // 2 subtrees.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        collectDrawOrder(children[i], out);
    }
    out.push_back(node);
    for (; i < children.size(); ++i) {
        collectDrawOrder(children[i], out);
    }
}

// One tree as the renderer orders it: by global z-order, ties in traversal order.
std::vector<Node*> treeDrawOrder(Node* root)
{
    std::vector<Node*> order;
    if (root) {
        collectDrawOrder(root, order);
        // A stable sort keeps traversal order for equal values: global z 0, 1, 0 for nodes A, B, C
        // gives A, C, B.
        std::stable_sort(order.begin(), order.end(), [](const Node* a, const Node* b) {
            return a->getGlobalZOrder() < b->getGlobalZOrder();
        });
    }
    return order;
}

} // namespace

struct EventDispatcher::Impl
{
    struct TouchState
    {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> claimers; // in order of claiming
    };

    std::vector<RefPtr<EventListener>> listeners; // in order of registration
    // Raw pointers to listeners that `listeners` keeps alive. A node has an entry only while it
    // has listeners, so once they are removed its address leaves no key behind.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    std::map<int, TouchState> touches;
    uint64_t nextRegistration = 0;

    // A listener bound to a node also needs that node to be running; a fixed-priority one has no
    // such condition.
    static bool hears(const EventListener* listener)
    {
        if (!listener->_registered || !listener->isEnabled() || listener->_paused) {
            return false;
        }
        return !listener->_node || listener->_node->isRunning();
    }

    // Unregistering empties the id list, so a claimer that was removed and then registered again
    // during a delivery fails this check and hears no more of the old touch.
    static bool claims(const EventListenerTouchOneByOne* listener, int id)
    {
        const auto& ids = listener->_claimedTouchIds;
        return listener->_registered && std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    void registerListener(EventListener* listener)
    {
        listener->_registered = true;
        // A node that pause() silenced stays silent for listeners it gains later, as its
        // scheduled calls do; off stage it is paused anyway and onEnter resumes it.
        const Node* node = listener->_node;
        listener->_paused = node && (!node->isRunning() || node->getScheduler()->isTargetPaused(node));
        listener->_registrationOrder = ++nextRegistration;
        listeners.push_back(listener);
        if (listener->_node) {
            byNode[listener->_node].push_back(listener);
        }
    }

    void unindexNode(EventListener* listener)
    {
        if (!listener->_node) {
            return;
        }
        const auto it = byNode.find(listener->_node);
        if (it == byNode.end()) {
            return;
        }
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
        if (list.empty()) {
            byNode.erase(it);
        }
    }

    void unregister(EventListener* listener)
    {
        const auto it =
            std::find_if(listeners.begin(), listeners.end(),
                         [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
        if (it == listeners.end()) {
            return;
        }
        // Alive until the bookkeeping below is done.
        const RefPtr<EventListener> keep = std::move(*it);
        listeners.erase(it);
        // Must run before _node is cleared, because unindexNode() finds the listener's entry
        // through it.
        unindexNode(listener);
        listener->_registered = false;
        listener->_node = nullptr;
        listener->_paused = false;
        if (listener->getType() == EventListener::Type::TouchOneByOne) {
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
            touchListener->_claimedTouchIds.clear();
            for (auto& [id, state] : touches) {
                auto& claimers = state.claimers;
                claimers.erase(std::remove_if(claimers.begin(), claimers.end(),
                                              [touchListener](const RefPtr<EventListenerTouchOneByOne>& c) {
                                                  return c.get() == touchListener;
                                              }),
                               claimers.end());
            }
        }
    }

    // The listeners of one type in dispatch order.
    std::vector<EventListener*> ordered(EventListener::Type type, const std::string* customName) const
    {
        // The result is built in three parts: negative priorities, then listeners bound to nodes
        // from the topmost drawn node down, then positive priorities. Priorities -1, 3, -5 and 1
        // plus a node listener come out as -5, -1, node, 1, 3.
        std::vector<EventListener*> negative;
        std::vector<EventListener*> positive;
        bool anySceneGraph = false;
        for (const RefPtr<EventListener>& held : listeners) {
            EventListener* listener = held.get();
            if (listener->getType() != type) {
                continue;
            }
            if (customName && static_cast<EventListenerCustom*>(listener)->getEventName() != *customName) {
                continue;
            }
            if (listener->_node) {
                anySceneGraph = true;
            } else if (listener->_fixedPriority < 0) {
                negative.push_back(listener);
            } else {
                positive.push_back(listener);
            }
        }
        const auto byPriority = [](const EventListener* a, const EventListener* b) {
            if (a->_fixedPriority != b->_fixedPriority) {
                return a->_fixedPriority < b->_fixedPriority;
            }
            return a->_registrationOrder < b->_registrationOrder;
        };
        std::sort(negative.begin(), negative.end(), byPriority);
        std::sort(positive.begin(), positive.end(), byPriority);

        std::vector<EventListener*> result = std::move(negative);
        if (anySceneGraph) {
            const Director* director = Director::getInstance();
            std::vector<Node*> drawOrder = treeDrawOrder(director->getRunningScene());
            const std::vector<Node*> overlayOrder = treeDrawOrder(director->getNotificationNode());
            // The overlay is appended after the scene, so the reverse walk below meets its nodes
            // first, even those with a lower global z-order than the scene's.
            drawOrder.insert(drawOrder.end(), overlayOrder.begin(), overlayOrder.end());
            for (auto node = drawOrder.rbegin(); node != drawOrder.rend(); ++node) {
                // Listeners whose node is in neither tree are not found by this walk and so get
                // nothing.
                const auto it = byNode.find(*node);
                if (it == byNode.end()) {
                    continue;
                }
                for (EventListener* listener : it->second) {
                    const bool nameMatches =
                        !customName ||
                        static_cast<EventListenerCustom*>(listener)->getEventName() == *customName;
                    if (listener->getType() == type && nameMatches) {
                        result.push_back(listener);
                    }
                }
            }
        }
        result.insert(result.end(), positive.begin(), positive.end());
        return result;
    }

    // Moved, ended or cancelled: the claimers of `id` in the order they claimed it.
    void deliverToClaimers(int id, Touch* touch,
                           const std::vector<RefPtr<EventListenerTouchOneByOne>>& claimers,
                           std::function<void(Touch*, Event*)> EventListenerTouchOneByOne::*handler)
    {
        std::vector<EventListener*> asListeners;
        for (const auto& claimer : claimers) {
            asListeners.push_back(claimer.get());
        }
        const RetainedList keep(std::move(asListeners));
        Event event(Event::Type::Touch);
        for (EventListener* listener : keep.get()) {
            auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
            // Both checks are repeated for each claimer: claims() drops one removed by an earlier
            // handler, hears() skips one that is paused or disabled for now but keeps its claim.
            if (!claims(touchListener, id) || !hears(touchListener)) {
                continue;
            }
            const auto& function = touchListener->*handler;
            if (function) {
                function(touch, &event);
            }
        }
    }

    void finishTouch(int id, const Vec2& location, bool cancelled)
    {
        const auto it = touches.find(id);
        if (it == touches.end()) {
            log::debug("touch", "touch %d %s without a begin; ignored", id,
                       cancelled ? "cancelled" : "ended");
            return;
        }
        TouchState state = std::move(it->second);
        // Out of the map before any handler runs, so ending the same id again from inside a
        // handler finds nothing and is ignored.
        touches.erase(it);
        state.touch->moveTo(location);
        deliverToClaimers(id, state.touch.get(), state.claimers,
                          cancelled ? &EventListenerTouchOneByOne::onTouchCancelled
                                    : &EventListenerTouchOneByOne::onTouchEnded);
        // The id is dropped from claimers that were skipped while paused or disabled too, so no
        // claim outlives its touch.
        for (const auto& claimer : state.claimers) {
            auto& ids = claimer->_claimedTouchIds;
            ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        }
    }
};

EventDispatcher::EventDispatcher() : _impl(std::make_unique<Impl>())
{
}

// Listeners that something else still holds are marked as unregistered, or another dispatcher
// would refuse them as already registered.
EventDispatcher::~EventDispatcher()
{
    for (const RefPtr<EventListener>& listener : _impl->listeners) {
        listener->_registered = false;
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) {
        log::warn("events", "scene-graph listener without a listener or a node ignored");
        return;
    }
    if (listener->_registered) {
        log::error("events", "listener is already registered; ignored");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    _impl->registerListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!listener) {
        log::warn("events", "addEventListenerWithFixedPriority(nullptr) ignored");
        return;
    }
    if (priority == 0) {
        log::error("events", "fixed priority 0 is reserved for scene-graph listeners; ignored");
        return;
    }
    if (listener->_registered) {
        log::error("events", "listener is already registered; ignored");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    _impl->registerListener(listener);
}

// Priority 1 places the callback after listeners bound to nodes. The returned pointer is what
// removeEventListener() needs to take the callback off again.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (listener) {
        _impl->unregister(listener);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node) {
        return;
    }
    const auto it = _impl->byNode.find(node);
    if (it != _impl->byNode.end()) {
        // Copied because unregister() erases from the indexed vector and drops the map entry with
        // the last listener, which would invalidate a loop over it->second.
        const std::vector<EventListener*> listeners = it->second;
        for (EventListener* listener : listeners) {
            _impl->unregister(listener);
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

// Turns a listener bound to a node into a fixed-priority one, or changes an existing priority. The
// registration number stays, so ties still rank by when it was added.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || !listener->_registered) {
        log::warn("events", "setPriority on a listener that is not registered ignored");
        return;
    }
    if (fixedPriority == 0) {
        log::error("events", "fixed priority 0 is reserved for scene-graph listeners; ignored");
        return;
    }
    _impl->unindexNode(listener);
    listener->_node = nullptr;
    // Pausing reaches listeners through byNode, which no longer lists this one; a pause left set
    // here could not be lifted by resuming the node.
    listener->_paused = false;
    listener->_fixedPriority = fixedPriority;
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive)
{
    setPausedForTarget(node, recursive, false);
}

// _paused is a flag, not a count: one resume undoes any number of pauses. With `recursive` the
// whole subtree is covered.
void EventDispatcher::setPausedForTarget(Node* node, bool recursive, bool paused)
{
    if (!node) {
        return;
    }
    if (const auto it = _impl->byNode.find(node); it != _impl->byNode.end()) {
        for (EventListener* listener : it->second) {
            listener->_paused = paused;
        }
    }
    if (recursive) {
        for (Node* child : node->getChildren()) {
            setPausedForTarget(child, true, paused);
        }
    }
}

// The flag alone does not tell which dispatcher holds the listener, so the list is searched as
// well.
bool EventDispatcher::hasEventListener(const EventListener* listener) const
{
    return listener && listener->_registered &&
           std::any_of(_impl->listeners.begin(), _impl->listeners.end(),
                       [listener](const RefPtr<EventListener>& l) { return l.get() == listener; });
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData)
{
    // Without a listener for the name, the dispatch ends before the ordered lists and the event,
    // with its copy of the name, are built. This matters for names sent each frame, such as the
    // director's after-draw event.
    const bool any =
        std::any_of(_impl->listeners.begin(), _impl->listeners.end(), [&](const RefPtr<EventListener>& l) {
            return l->getType() == EventListener::Type::Custom &&
                   static_cast<const EventListenerCustom*>(l.get())->getEventName() == eventName;
        });
    if (!any) {
        return;
    }
    const RetainedList keep(_impl->ordered(EventListener::Type::Custom, &eventName));
    EventCustom event(eventName, userData);
    for (EventListener* listener : keep.get()) {
        if (!Impl::hears(listener)) {
            continue;
        }
        auto* custom = static_cast<EventListenerCustom*>(listener);
        if (custom->_callback) {
            custom->_callback(&event);
        }
    }
}

// Key events cannot be consumed: every listener that hears them gets the key, in the order
// ordered() gives, and one without a handler for this direction is passed over.
void EventDispatcher::dispatchKey(KeyCode key, bool pressed)
{
    const RetainedList keep(_impl->ordered(EventListener::Type::Keyboard, nullptr));
    Event event(Event::Type::Keyboard);
    for (EventListener* listener : keep.get()) {
        if (!Impl::hears(listener)) {
            continue;
        }
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        const auto& handler = pressed ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (handler) {
            handler(key, &event);
        }
    }
}

// Offers a new touch down the order until a listener both claims it and swallows touches. With A
// claiming without swallowing, B declining and C claiming and swallowing, the claimers are A and
// C, and a listener after C never sees the touch.
void EventDispatcher::handleTouchBegan(int id, const Vec2& location)
{
    if (_impl->touches.count(id) != 0) {
        log::debug("touch", "touch %d began again while down; the old one is cancelled", id);
        // Cancelled at its last known position, so the old claimers see their touch finish before
        // the id is given to the new one.
        handleTouchCancelled(id, _impl->touches[id].touch->getLocation());
    }
    const RefPtr<Touch> touch = RefPtr<Touch>::adopt(new Touch(id, location));
    const RetainedList keep(_impl->ordered(EventListener::Type::TouchOneByOne, nullptr));
    std::vector<RefPtr<EventListenerTouchOneByOne>> claimers;
    Event event(Event::Type::Touch);
    for (EventListener* listener : keep.get()) {
        if (!Impl::hears(listener)) {
            continue;
        }
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        if (!touchListener->onTouchBegan) {
            continue;
        }
        const bool claimed = touchListener->onTouchBegan(touch.get(), &event);
        // A listener that removed itself while claiming gets nothing more.
        if (claimed && touchListener->_registered) {
            // Noted on the listener as well as in the local list, because unregister() cannot
            // reach the local list but does clear the ids.
            touchListener->_claimedTouchIds.push_back(id);
            claimers.emplace_back(touchListener);
            if (touchListener->isSwallowTouches()) {
                break;
            }
        }
    }
    // Stored only after the callbacks have run, so a move or an end of this id sent from inside
    // onTouchBegan finds no entry and is ignored. A touch nobody claimed is stored too, and
    // activeTouchIds() reports it.
    Impl::TouchState& state = _impl->touches[id];
    if (state.touch) {
        // A callback began the same id again: the outer touch wins, the inner one is dropped.
        log::warn("touch", "touch %d began again from inside its own dispatch", id);
    }
    state.touch = touch;
    state.claimers = std::move(claimers);
}

void EventDispatcher::handleTouchMoved(int id, const Vec2& location)
{
    const auto it = _impl->touches.find(id);
    if (it == _impl->touches.end()) {
        log::debug("touch", "touch %d moved without a begin; ignored", id);
        return;
    }
    // Copies: a handler may end the touch or remove listeners while it moves.
    const RefPtr<Touch> touch = it->second.touch;
    touch->moveTo(location);
    const std::vector<RefPtr<EventListenerTouchOneByOne>> claimers = it->second.claimers;
    _impl->deliverToClaimers(id, touch.get(), claimers, &EventListenerTouchOneByOne::onTouchMoved);
}

void EventDispatcher::handleTouchEnded(int id, const Vec2& location)
{
    _impl->finishTouch(id, location, false);
}

void EventDispatcher::handleTouchCancelled(int id, const Vec2& location)
{
    _impl->finishTouch(id, location, true);
}

// Ids come out in ascending order, as the map keeps them sorted. A touch whose end is being
// delivered is no longer included.
std::vector<int> EventDispatcher::activeTouchIds() const
{
    std::vector<int> ids;
    for (const auto& [id, state] : _impl->touches) {
        ids.push_back(id);
    }
    return ids;
}

} // namespace engine
