/*
 * Keeps one popup on the overlay and feeds it from a queue whose back is the next to show. Showing
 * puts a popup in the queue, closing frees the current slot, and both end in lazyCheckShowPopup(),
 * which fills the slot when it is free. Each waiting popup carries one reference owned by the
 * queue, so every path out of the queue must release it.
 */
#include "popups/PopupManager.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"
#include "engine/scene/Director.h"
#include "popups/MultitouchDisableHelper.h"
#include "popups/PopupInterface.h"

#include <algorithm>
#include <utility>

namespace {
constexpr const char* kTag = "popup";
} // namespace

PopupManager* PopupManager::getInstance()
{
    return engine::ProcessSingleton<PopupManager>::get();
}

PopupManager::PopupManager()
{
    // The node itself (a plain node's init cannot fail); init() makes it the overlay later.
    static_cast<void>(engine::Node::init());
}

PopupManager::~PopupManager()
{
    clearQueue();
}

bool PopupManager::init()
{
    // A repeated call changes nothing; running the rest again would empty the queue and enter the
    // overlay a second time.
    if (_initialised) {
        return true;
    }
    if (!engine::Node::init()) {
        return false;
    }
    _initialised = true;
    _currentPopup = nullptr;
    clearQueue();
    engine::Director* director = engine::Director::getInstance();
    director->setNotificationNode(this);
    setPosition(engine::Vec2::ZERO);
    setContentSize(director->getVisibleSize());
    // The director does not enter its overlay; the overlay's popups need to be on stage.
    onEnter();
    _multitouch = MultitouchDisableHelper::create();
    if (_multitouch) {
        addChild(_multitouch);
    }
    return true;
}

void PopupManager::showPopup(PopupInterface* popup, PopupPriority priority)
{
    if (!popup || priority < PopupPriorityQueue || priority > PopupPriorityInterruptUrgent) {
        return;
    }
    if (!_initialised) {
        // Without the overlay a popup would never be drawn nor hear a touch.
        engine::log::warn(kTag, "a popup was shown before the popup manager was set up; setting it up now");
        // This has to happen before the popup is queued, because init() empties the queue.
        if (!init()) {
            return;
        }
    }
    if (popup == _currentPopup || isQueued(popup)) {
        engine::log::warn(kTag, "a popup that is already shown or waiting was shown again; ignored");
        return;
    }
    // The queue's own reference, given back when the popup is shown, removed or dropped.
    popup->retain();
    if (priority == PopupPriorityQueue) {
        // New arrivals go to the front and are served from the back: queueing A and then B gives
        // [B, A], and A shows first.
        _queue.insert(_queue.begin(), popup);
    } else {
        if (priority == PopupPriorityClearQueue || priority == PopupPriorityClearQueueUrgent) {
            clearQueue();
        }
        // The popup is queued before the current one is closed, because that close shows whatever
        // is at the back of the queue. In the other order an older waiting popup would take the
        // free place.
        _queue.push_back(popup);
        if (_currentPopup) {
            _currentPopup->closePopup();
        }
    }
    lazyCheckShowPopup();
}

void PopupManager::lazyCheckShowPopup()
{
    if (_queue.empty() || _currentPopup) {
        return;
    }
    PopupInterface* next = _queue.back();
    _currentPopup = next;
    addChild(next);
    next->openPopupAnimation();
    _queue.pop_back();
    // Safe to give up only after addChild(), when the overlay holds its own reference.
    next->release();
}

void PopupManager::closePopup(PopupInterface* popup)
{
    if (popup) {
        // A popup often gets here from its own closePopup(), so it must outlive its removal from
        // the overlay or the queue.
        engine::RefPtr<PopupInterface> keep(popup);
        if (popup == _currentPopup) {
            _currentPopup = nullptr;
            removeChild(popup, true);
        } else if (auto found = std::find(_queue.begin(), _queue.end(), popup); found != _queue.end()) {
            _queue.erase(found);
            popup->release();
        } else if (popup->getParent() == this) {
            removeChild(popup, true);
        }
    }
    // Also reached with a null popup, which then just lets the next one show if the slot is free.
    lazyCheckShowPopup();
}

PopupType PopupManager::getCurrentPopupType() const
{
    return _currentPopup ? _currentPopup->getPopupType() : PopupTypeNone;
}

void PopupManager::removePopupInQueue(PopupType type)
{
    for (auto it = _queue.rbegin(); it != _queue.rend(); ++it) {
        if ((*it)->getPopupType() == type) {
            PopupInterface* popup = *it;
            // erase() needs a forward iterator, and base() of a reverse iterator points one
            // element past it, hence the step. In [A, B, C] with `it` at C, std::next(it).base()
            // is C.
            _queue.erase(std::next(it).base());
            popup->release();
            return;
        }
    }
}

void PopupManager::cancelAll(bool animate)
{
    // Emptied first, or closing the current popup would bring up the next one.
    clearQueue();
    if (PopupInterface* current = _currentPopup) {
        if (animate) {
            current->closePopupAndChildAnimation();
        } else {
            current->closePopup();
        }
    }
    // With an animation the popup may still be attached here, though no longer current;
    // closePopup() then finds it by its parent.
    _currentPopup = nullptr;
}

bool PopupManager::isQueued(const PopupInterface* popup) const
{
    return std::find(_queue.begin(), _queue.end(), popup) != _queue.end();
}

void PopupManager::clearQueue()
{
    std::vector<PopupInterface*> dropped;
    // Swapping first means that the releases run over a local list, so a destructor that calls
    // back into the manager finds an empty queue and cannot upset the loop.
    dropped.swap(_queue);
    for (PopupInterface* popup : dropped) {
        popup->release();
    }
}
