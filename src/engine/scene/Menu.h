// Buttons and the menu that holds them.
//
// MenuItem: a node with enabled and selected flags and an activation callback taking the sender.
// MenuItemSprite: a button showing a normal, a selected and a disabled image (optional nodes,
// children of the button); its content size is the normal image's size.
// Menu: a node at the lower-left of the screen, content size = the visible size, that tracks one
// touch at a time with a swallowing one-by-one listener at scene-graph priority: a touch that
// begins on a visible, enabled item selects it; moving off unselects it; ending on it activates
// it; a cancelled touch unselects. Its touch handlers are virtual so that extended menus replace
// the rules.
//
// Ownership: items are children of the menu, images are children of their item, both retained
// by their parent. The menu retains the listener that init() registers, so a derived menu may
// unregister it (EventDispatcher::removeEventListenersForTarget(menu)) and register its own
// without leaving a dangling pointer; the destructor unregisters it if it is still registered.
// The selected item is a plain pointer that the menu forgets when the item is removed from it.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/OwnedTouchListener.h"

#include <functional>

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;

class MenuItem : public Node
{
public:
    using Callback = std::function<void(Ref* sender)>;

    // Anchors the item at its centre: buttons are laid out by their centres.
    [[nodiscard]] virtual bool initWithCallback(const Callback& callback);
    // Runs the callback with the item as sender, only while the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    void setCallback(const Callback& callback) { _callback = callback; }

protected:
    MenuItem();
    bool _enabled = true;
    bool _selected = false;
    Callback _callback;
};

class MenuItemSprite : public MenuItem
{
public:
    [[nodiscard]] static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                                const Callback& callback = nullptr);
    [[nodiscard]] virtual bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                                    const Callback& callback);

    // Replacing an image removes the old one from the button and adds the new one.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normalImage; }
    Node* getSelectedImage() const { return _selectedImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    // Shows the image that matches the flags.
    void updateImagesVisibility();
    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

class Menu : public Node
{
public:
    enum class State
    {
        Waiting,
        TrackingTouch,
    };

    [[nodiscard]] static Menu* create();
    [[nodiscard]] bool init() override;
    ~Menu() override = default;

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // An item leaving the menu is no longer the selected one.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // A touch in progress ends as cancelled (unselected, not activated).
    void onExit() override;

protected:
    Menu() = default;
    // The rules before a touch may be claimed: not already tracking one, the menu visible and
    // enabled, and every ancestor visible.
    bool canClaimTouch() const;
    // The listener's four handlers call this menu's touch handlers (derived menus that register
    // a listener of their own bind it here too).
    void bindTouchHandlers(EventListenerTouchOneByOne& listener);
    // The front-most visible, enabled item whose content rectangle holds the touch, or nullptr.
    virtual MenuItem* getItemForTouch(Touch* touch);
    // The listener registered by init (scene-graph priority, swallowing).
    OwnedTouchListener _touchListener;
    bool _enabled = true;
    State _state = State::Waiting;
    MenuItem* _selectedItem = nullptr;
};

} // namespace engine
