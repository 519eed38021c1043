// The base of every popup: a node that, while on screen, claims the touches that begin inside
// its swallow area (a rectangle in world coordinates, empty until set) with a swallowing
// listener at fixed priority -1, so nothing in the scene underneath sees them. A popup may hold
// one nested child popup; closing the child tells the parent.
//
// Popups are shown and closed through PopupManager; closePopup() hands the popup back to it
// (or to its parent popup when it is nested).
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/OwnedTouchListener.h"
#include "popups/PopupTypes.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
} // namespace engine

class PopupInterface : public engine::Node
{
public:
    static constexpr int kTouchPriority = -1;

    ~PopupInterface() override = default;

    virtual PopupType getPopupType() const = 0;
    virtual void openPopupAnimation() = 0;
    virtual void closePopupAnimation() = 0;
    // Detaches and forgets the nested popup.
    virtual void onClosedPopupChild();
    // True (claimed and swallowed) exactly when the swallow area holds the touch.
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);

    [[nodiscard]] bool init() override;
    void onEnter() override;
    void onExit() override;

    void setSwallowTouchArea(const engine::Rect& area) { _swallowArea = area; }
    const engine::Rect& getSwallowTouchArea() const { return _swallowArea; }

    // Nested: tells the parent popup; otherwise PopupManager::closePopup. Without a parent (a
    // popup that waits in the queue or was never shown) nothing happens.
    void closePopup();
    // Only when `child` is given and no child is held: attached at (0, 0) and opened.
    // Named by the behaviour; the game does not call it (tests do).
    void setPopupChild(PopupInterface* child);
    PopupInterface* getPopupChild() const { return _popupChild; }
    // The close animation of this popup, then of its child, and so on down.
    void closePopupAndChildAnimation();

protected:
    PopupInterface() = default;

private:
    engine::OwnedTouchListener _touchListener;
    PopupInterface* _popupChild = nullptr;
    engine::Rect _swallowArea;
};
