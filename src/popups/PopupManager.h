// Shows one popup at a time above every scene and queues the others.
//
// The manager is the engine's overlay (Director::setNotificationNode): the director draws it
// above the running scene and keeps it across scene changes, so a popup on screen survives a
// scene change until it is closed. The application calls init() once at start, before any popup
// is shown; it also owns the MultitouchDisableHelper that keeps a second finger away.
//
//   PopupManager::getInstance()->showPopup(PopupPause::create(engine::Size(975, 975)),
//                                          PopupPriorityQueue);
//
// Priorities (PopupTypes.h): 0 waits behind the popups already queued (shown at once when idle);
// 1 and 3 drop the queue and replace the popup on screen; 2 and 4 replace it and keep the queue;
// any other value is ignored. The queue is served from its end, so popups of priority 0 show in
// the order in which they were queued. A popup is on screen only while it is current: a waiting
// popup is not attached and its buttons do not react.
//
// Ownership: the queue holds one reference per waiting popup, the overlay holds the current one.
// One process-wide instance, never destroyed; main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/scene/Node.h"
#include "popups/PopupTypes.h"

#include <vector>

class MultitouchDisableHelper;
class PopupInterface;

class PopupManager : public engine::Node
{
public:
    // Process-wide (ProcessSingleton): the director keeps a reference as its overlay until the
    // process ends.
    static PopupManager* getInstance();

    // Becomes the overlay, enters the stage and makes the multi-touch blocker. Once.
    [[nodiscard]] bool init() override;

    void showPopup(PopupInterface* popup, PopupPriority priority);
    // Shows the popup at the end of the queue when none is current.
    void lazyCheckShowPopup();
    // The current popup leaves the overlay at once (no animation); a waiting one leaves the
    // queue; one still attached after cancelAll(true) is detached. Then the next one shows.
    void closePopup(PopupInterface* popup);
    PopupInterface* getCurrentPopup() const { return _currentPopup; }
    PopupType getCurrentPopupType() const;
    // Removes the waiting popup of this type nearest the end of the queue (the next to show).
    void removePopupInQueue(PopupType type);
    // Empties the queue and closes the current popup, with its close animation when `animate`.
    void cancelAll(bool animate);

    const std::vector<PopupInterface*>& getQueue() const { return _queue; }
    bool isQueued(const PopupInterface* popup) const;
    MultitouchDisableHelper* getMultitouchDisableHelper() const { return _multitouch; }

private:
    friend class engine::ProcessSingleton<PopupManager>;
    PopupManager();
    ~PopupManager() override;
    void clearQueue();

    std::vector<PopupInterface*> _queue;
    PopupInterface* _currentPopup = nullptr;
    MultitouchDisableHelper* _multitouch = nullptr;
    bool _initialised = false;
};
