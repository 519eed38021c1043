/*
 * Moves a highlight ring between the buttons below a root node and presses the highlighted one
 * with a touch at its centre. Each key and each frame collects the pressable buttons afresh from
 * the node tree, so a button that was hidden, disabled or removed loses the highlight. move() and
 * press() share one rule: without a valid highlight they only set one, through highlightFirst().
 * The ring is a child of the current root, so changing roots discards it and makes a new one. An
 * item is held only together with a ring, which lets onFrame() use the ring whenever there is an
 * item.
 */
#include "ButtonFocus.h"

#include "KeyboardPlay.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The button's rectangle on screen, in world coordinates.
engine::Rect worldRect(const engine::Node& node)
{
    const engine::Size& size = node.getContentSize();
    const engine::Vec2 a = node.convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 b = node.convertToWorldSpace(engine::Vec2(size.width, size.height));
    // The two converted corners may arrive swapped when an ancestor is flipped; min and fabs keep
    // the origin at the lower left and the size positive.
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

engine::Vec2 centreOf(const engine::Node& node)
{
    const engine::Rect rect = worldRect(node);
    return engine::Vec2(rect.getMidX(), rect.getMidY());
}

// Walks the tree depth first. A hidden node cuts off its whole subtree, and an item counts only
// below an enabled menu.
void collect(engine::Node& node, bool inEnabledMenu, std::vector<engine::MenuItem*>& out)
{
    for (engine::Node* child : node.getChildren()) {
        if (!child->isVisible()) {
            continue;
        }
        if (auto* item = dynamic_cast<engine::MenuItem*>(child)) {
            if (inEnabledMenu && item->isEnabled()) {
                out.push_back(item);
            }
            continue; // a button's children are its images
        }
        const auto* menu = dynamic_cast<const engine::Menu*>(child);
        // A menu's own state replaces the inherited one; other nodes pass it on unchanged.
        collect(*child, menu != nullptr ? menu->isEnabled() : inEnabledMenu, out);
    }
}

void collectPanels(engine::Node& node, std::vector<engine::Rect>& out)
{
    for (engine::Node* child : node.getChildren()) {
        if (!child->isVisible()) {
            continue;
        }
        if (dynamic_cast<const engine::Scale9Sprite*>(child) != nullptr) {
            out.push_back(worldRect(*child));
        }
        collectPanels(*child, out);
    }
}

bool holds(const engine::Rect& outer, const engine::Rect& inner)
{
    // One unit of tolerance on each side: a panel starting at x 100 still holds a button starting
    // at 99.5.
    constexpr float kSlack = 1.0f;
    return inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack &&
           inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack;
}

// What a player sees as the button: the tile drawn under its icon (the smallest nine-slice
// panel that holds the button and no other one), else the button itself.
engine::Rect visibleButtonRect(engine::Node& root, const engine::MenuItem& item)
{
    const engine::Rect button = worldRect(item);
    std::vector<engine::Rect> panels;
    collectPanels(root, panels);
    const std::vector<engine::MenuItem*> others = ButtonFocus::pressableButtons(root);
    std::optional<engine::Rect> best;
    for (const engine::Rect& panel : panels) {
        // A panel that also covers another button's centre is a shared background. With two
        // buttons on a 600 by 400 backdrop, each on its own 120 by 120 tile, the backdrop is
        // rejected and the tile is chosen.
        const bool another = std::any_of(others.begin(), others.end(), [&](const engine::MenuItem* other) {
            return other != &item && panel.containsPoint(centreOf(*other));
        });
        if (another || !holds(panel, button)) {
            continue;
        }
        if (!best || panel.size.width * panel.size.height < best->size.width * best->size.height) {
            best = panel;
        }
    }
    return best.value_or(button);
}

} // namespace

ButtonFocus::~ButtonFocus()
{
    drop();
}

// Collection starts outside any menu, so an item directly under the root with no menu between them
// is left out.
std::vector<engine::MenuItem*> ButtonFocus::pressableButtons(engine::Node& root)
{
    std::vector<engine::MenuItem*> buttons;
    if (root.isVisible()) {
        collect(root, false, buttons);
    }
    return buttons;
}

bool ButtonFocus::stillPressable(engine::Node* root) const
{
    if (!_item || root == nullptr || root != _root) {
        return false;
    }
    const std::vector<engine::MenuItem*> buttons = pressableButtons(*root);
    // Being retained keeps the item alive but not on screen, so it is looked up among the buttons
    // present now.
    return std::find(buttons.begin(), buttons.end(), _item.get()) != buttons.end();
}

// The list must not be empty, since the result of max_element is dereferenced; move() and press()
// return before this for an empty one. A preferred button that is hidden or disabled gives way to
// the biggest, and of equal sizes the first in the tree wins.
void ButtonFocus::highlightFirst(engine::Node* root, const std::vector<engine::MenuItem*>& buttons,
                                 engine::MenuItem* preferred)
{
    if (preferred != nullptr && std::find(buttons.begin(), buttons.end(), preferred) != buttons.end()) {
        highlight(root, preferred);
        return;
    }
    const auto area = [](const engine::MenuItem* item) {
        const engine::Rect rect = worldRect(*item);
        return rect.size.width * rect.size.height;
    };
    highlight(root, *std::max_element(buttons.begin(), buttons.end(),
                                      [&area](const engine::MenuItem* a, const engine::MenuItem* b) {
                                          return area(a) < area(b);
                                      }));
}

void ButtonFocus::highlight(engine::Node* root, engine::MenuItem* item)
{
    // The ring hangs in the old root, so it has to go before one is added to the new root.
    if (root != _root) {
        drop();
    }
    if (!_ring) {
        _ring = FocusRing::create();
        if (!_ring) {
            // Returning here leaves _item empty, which keeps the rule that an item comes with a
            // ring.
            return;
        }
        root->addChild(_ring.get(), kRingZOrder);
    }
    _root = root;
    _item = item;
    _ring->surround(visibleButtonRect(*root, *item));
}

void ButtonFocus::drop()
{
    if (_ring) {
        _ring->removeFromParent();
        _ring.reset();
    }
    _item.reset();
    _root = nullptr;
}

void ButtonFocus::onFrame(engine::Node* root)
{
    if (!_item) {
        return;
    }
    // Covers a null root and a changed one too, so the code below can dereference both root and
    // item.
    if (!stillPressable(root)) {
        drop();
        return;
    }
    // The popup may still be growing in, or the button moving.
    _ring->surround(visibleButtonRect(*root, *_item));
}

bool ButtonFocus::press(engine::Node* root, engine::MenuItem* preferred)
{
    if (root == nullptr) {
        return false;
    }
    const std::vector<engine::MenuItem*> buttons = pressableButtons(*root);
    if (buttons.empty()) {
        return false;
    }
    // A key that only sets the highlight still returns true, so the caller treats it as used.
    if (!stillPressable(root)) {
        highlightFirst(root, buttons, preferred);
        return true;
    }
    // Kept alive through the tap, which may close the popup it is on.
    const engine::RefPtr<engine::MenuItem> pressed = _item;
    // Taken before the touches, as the tap may move the button or take down its popup.
    const engine::Vec2 at = centreOf(*pressed);
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->handleTouchBegan(KeyboardPlay::kTouchId, at);
    dispatcher->handleTouchEnded(KeyboardPlay::kTouchId, at);
    return true;
}

bool ButtonFocus::move(engine::Node* root, Direction direction, engine::MenuItem* preferred)
{
    if (root == nullptr) {
        return false;
    }
    const std::vector<engine::MenuItem*> buttons = pressableButtons(*root);
    if (buttons.empty()) {
        return false;
    }
    if (!stillPressable(root)) {
        highlightFirst(root, buttons, preferred); // the first key only highlights
        return true;
    }
    const engine::Vec2 way = direction == Direction::Left    ? engine::Vec2(-1, 0)
                             : direction == Direction::Right ? engine::Vec2(1, 0)
                             : direction == Direction::Up    ? engine::Vec2(0, 1)
                                                             : engine::Vec2(0, -1);
    const engine::Vec2 from = centreOf(*_item);
    engine::MenuItem* best = nullptr;
    float bestCost = 0.0f;
    for (engine::MenuItem* button : buttons) {
        const engine::Vec2 offset = centreOf(*button) - from;
        const float along = offset.x * way.x + offset.y * way.y;
        // Along is the distance in the pressed direction and aside the distance across it. For
        // Right, an offset of (100, 50) gives 100 and 50 and a cost of 200, so a button straight
        // ahead at (180, 0) wins with a cost of 180.
        const float aside = std::fabs(offset.x * way.y - offset.y * way.x);
        // Only what lies that way, within about 60 degrees either side of it.
        if (button == _item.get() || along <= 1.0f || aside > 2.0f * along) {
            continue;
        }
        // Straight ahead is nearer than the same distance off to the side.
        const float cost = along + 2.0f * aside;
        if (best == nullptr || cost < bestCost) {
            best = button;
            bestCost = cost;
        }
    }
    // With nothing that way the highlight stays, and the key still counts as used.
    if (best != nullptr) {
        highlight(root, best);
    }
    return true;
}
