// The engine menu and sprite button, driven through the event dispatcher as the platform layer
// drives them: touches in design coordinates on a running scene.
#include "engine/scene/Menu.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Director;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Node;
using engine::Ref;
using engine::Size;
using engine::Vec2;

// A bare node with a size is enough for a button's image, since these tests look at size, parent
// and visibility, not at pixels.
Node* image(const Size& size)
{
    Node* node = Node::create();
    node->setContentSize(size);
    return node;
}

using engine::test::tap;
using engine::test::touchBegan;
using engine::test::touchCancelled;
using engine::test::touchEnded;
using engine::test::touchMoved;

// Puts an empty menu on the fixture's scene and records which buttons fire. Touches go in through
// the touch helpers, so hit test, tracking and activation run as one chain.
class MenuTest : public engine::test::EngineFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, because scene() is used right after.
        EngineFixture::SetUp();
        menu = Menu::create();
        scene()->addChild(menu);
    }

    static Director* director() { return Director::getInstance(); }
    static engine::EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A button of `size` centred on `centre`, recording its activations by name.
    MenuItemSprite* addButton(const std::string& name, const Vec2& centre, const Size& size = Size(200, 200))
    {
        // The callback keeps its own copy of the name, since it runs long after this call has
        // returned. The third image, the disabled one, is left out.
        MenuItemSprite* button =
            MenuItemSprite::create(image(size), image(size), nullptr, [this, name](Ref* sender) {
                activated.push_back(name);
                senders.push_back(sender);
            });
        button->setName(name);
        button->setPosition(centre);
        menu->addChild(button);
        return button;
    }

    // A plain pointer that does not keep the menu alive: the scene does. A test that removes or
    // replaces the menu has to update it.
    Menu* menu = nullptr;
    std::vector<std::string> activated;
    std::vector<Ref*> senders;
};

TEST_F(MenuTest, CoversTheVisibleScreenFromTheLowerLeft)
{
    EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
    EXPECT_EQ(menu->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(menu->getContentSize(), director()->getVisibleSize());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, TheFrontMostItemUnderTheTouchIsActivatedEdgesIncluded)
{
    // a spans x 400..600, b spans x 500..700; both y 400..600. b was added later: it is in front.
    MenuItemSprite* a = addButton("a", Vec2(500, 500));
    MenuItemSprite* b = addButton("b", Vec2(600, 500));
    // A plain node over everything is not a button and is passed over.
    Node* cover = image(Size(1536, 2304));
    // Added last and as large as the screen, so it would win any hit test that did not first ask
    // whether a child is a button.
    menu->addChild(cover);

    struct Case
    {
        Vec2 touch;
        std::string expected; // empty: no button
    };
    // Shared points at x 550 go to b. The corners (400, 400) and (700, 600) still count as inside,
    // while one point further out on any side hits nothing.
    const std::vector<Case> cases = {
        {{450, 500}, "a"}, {{550, 500}, "b"}, {{400, 400}, "a"}, {{700, 600}, "b"},
        {{399, 500}, ""},  {{701, 500}, ""},  {{550, 601}, ""},  {{550, 399}, ""},
    };
    for (const Case& c : cases) {
        activated.clear();
        tap(c.touch);
        SCOPED_TRACE(testing::Message() << c.touch.x << "," << c.touch.y);
        if (c.expected.empty()) {
            EXPECT_TRUE(activated.empty());
        } else {
            ASSERT_EQ(activated, std::vector<std::string>{c.expected});
            // The casts give both branches the type of the recorded senders.
            EXPECT_EQ(senders.back(), c.expected == "a" ? static_cast<Ref*>(a) : static_cast<Ref*>(b));
        }
        EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    }

    // Local z-order decides what is in front, before the order of arrival.
    menu->reorderChild(a, 1);
    // Cleared because the last case may have left entries. With a at z-order 1 and b still at 0,
    // the overlap that went to b now goes to a.
    activated.clear();
    tap(Vec2(550, 500));
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, HiddenAndDisabledItemsAreSkipped)
{
    addButton("a", Vec2(500, 500));
    MenuItemSprite* b = addButton("b", Vec2(600, 500));

    b->setVisible(false);
    // With b hidden, the touch in the overlap must fall through to a behind it; the same holds
    // below with b visible again but disabled.
    tap(Vec2(550, 500));
    b->setVisible(true);
    b->setEnabled(false);
    tap(Vec2(550, 500));
    tap(Vec2(650, 500)); // only b is there, and it is disabled
    // The tap at x 650 adds nothing, which leaves two entries. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(activated, (std::vector<std::string>{"a", "a"}));
}

TEST_F(MenuTest, SlidingOffUnselectsAndSlidingBackSelectsAgain)
{
    MenuItemSprite* a = addButton("a", Vec2(300, 300));
    MenuItemSprite* b = addButton("b", Vec2(800, 300));

    // Pressing selects at once and swaps the images, but nothing is activated yet.
    touchBegan(Vec2(300, 300));
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), a);

    // a spans x 200 to 400 and b 700 to 900, so 550 is over neither. The menu goes on tracking the
    // touch with no item selected.
    touchMoved(Vec2(550, 300)); // between the two
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);

    // Coming back selects again without a new press, because the touch was still being followed.
    touchMoved(Vec2(310, 300));
    EXPECT_TRUE(a->isSelected());

    touchMoved(Vec2(800, 300));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());

    // The button under the touch when it ends is the one activated, even though the press began on
    // a.
    touchEnded(Vec2(800, 300));
    EXPECT_EQ(activated, std::vector<std::string>{"b"});
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);

    // A touch that ends away from every button activates nothing.
    activated.clear();
    touchBegan(Vec2(300, 300));
    touchMoved(Vec2(1200, 1200));
    touchEnded(Vec2(1200, 1200));
    EXPECT_TRUE(activated.empty());
    EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, ACancelledTouchUnselectsWithoutActivating)
{
    MenuItemSprite* a = addButton("a", Vec2(300, 300));
    touchBegan(Vec2(300, 300));
    ASSERT_TRUE(a->isSelected());
    // Cancelled right over the button, where an ordinary end would have activated it.
    touchCancelled(Vec2(300, 300));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, TracksOneTouchAtATime)
{
    MenuItemSprite* a = addButton("a", Vec2(300, 300));
    MenuItemSprite* b = addButton("b", Vec2(800, 300));
    touchBegan(Vec2(300, 300));
    // A second finger while the first is tracked: the menu must refuse it, so b stays unselected.
    touchBegan(1, Vec2(800, 300));
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(b->isSelected());
    // The end of the refused touch must not end the first one, which still activates a afterwards.
    touchEnded(1, Vec2(800, 300));
    touchEnded(Vec2(300, 300));
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
}

TEST_F(MenuTest, RefusedTouchesGoOnToLaterListenersAndClaimedOnesDoNot)
{
    // The menu sits under two plain nodes so that an ancestor can be hidden.
    menu->retain();
    // Leaving the scene drops the scene's hold on the menu. The retain above carries it over until
    // `inner` has taken it, and the release that follows gives that extra hold back.
    menu->removeFromParent();
    Node* outer = Node::create();
    Node* inner = Node::create();
    scene()->addChild(outer);
    outer->addChild(inner);
    inner->addChild(menu);
    menu->release();
    addButton("a", Vec2(300, 300));

    // A positive fixed priority hears a touch only after every scene-graph listener.
    int heardBelow = 0;
    // Counts touches and claims none. It hears a tap only when the menu has let it pass, which
    // makes it the measure of whether the menu swallowed it.
    auto* below = engine::EventListenerTouchOneByOne::create();
    below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++heardBelow;
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(below, 1);

    struct Case
    {
        const char* what;
        // A plain function pointer is enough, as the lambdas below capture nothing and get their
        // nodes as arguments.
        void (*prepare)(Menu* menu, Node* inner, Node* outer);
        bool claimed;
    };
    const std::vector<Case> cases = {
        {"usable", [](Menu*, Node*, Node*) {}, true},
        {"menu hidden", [](Menu* m, Node*, Node*) { m->setVisible(false); }, false},
        {"menu disabled", [](Menu* m, Node*, Node*) { m->setEnabled(false); }, false},
        {"parent hidden", [](Menu*, Node* i, Node*) { i->setVisible(false); }, false},
        {"grandparent hidden", [](Menu*, Node*, Node* o) { o->setVisible(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case spoils at most one of these, so all four are put back before the next is
        // prepared.
        menu->setVisible(true);
        menu->setEnabled(true);
        inner->setVisible(true);
        outer->setVisible(true);
        c.prepare(menu, inner, outer);
        activated.clear();
        heardBelow = 0;
        tap(Vec2(300, 300));
        EXPECT_EQ(activated.size(), c.claimed ? 1u : 0u);
        // A claimed touch stops at the menu; a refused one is heard below exactly once.
        EXPECT_EQ(heardBelow, c.claimed ? 0 : 1);
    }
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuOrItsOwnButton)
{
    MenuItemSprite* a = addButton("a", Vec2(300, 300));
    // Replaces the recording callback, so `activated` stays empty in this test. The menu is taken
    // off the scene while it is still in the middle of ending the touch.
    a->setCallback([this](Ref*) { scene()->removeChild(menu); });
    MenuItemSprite* b = addButton("b", Vec2(800, 300));
    b->setCallback([](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); });
    // After a frame the parents are the only owners left.
    engine::test::stepFrames(1);

    // b goes first, because the tap on a takes the whole menu away.
    tap(Vec2(800, 300));
    // b has removed itself from within its own callback, so a is the one child left.
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    // The menu is destroyed as the touch ends: nothing of it may be touched afterwards.
    tap(Vec2(300, 300));
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    // The object is gone, so the fixture's pointer must not be left pointing at it.
    menu = nullptr;
    engine::test::stepFrames(1);
}

TEST_F(MenuTest, AButtonRemovedDuringItsTouchIsForgotten)
{
    MenuItemSprite* a = addButton("a", Vec2(300, 300));
    touchBegan(Vec2(300, 300));
    ASSERT_EQ(menu->getSelectedItem(), a);
    // Removed while selected and pressed. The menu has to drop its selection here, or the events
    // below would reach a destroyed button.
    menu->removeChild(a);
    engine::test::stepFrames(1); // the button is gone for good
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // The touch itself lives on after its button: moving and ending it over the empty place must
    // do nothing but bring the menu back to Waiting.
    touchMoved(Vec2(310, 300));
    touchEnded(Vec2(310, 300));
    EXPECT_TRUE(activated.empty());
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

// The pattern of the game's extended menus: their own hit test, and their own listener in place
// of the one registered by init().
class WideMenu : public Menu
{
public:
    // Two-step creation: the margin is set first, then init() registers the listener, and
    // autorelease() passes the creator's hold to the pool. The caller has to add the menu to a
    // parent to keep it.
    static WideMenu* create(float margin)
    {
        auto* menu = new WideMenu();
        menu->_margin = margin;
        menu->init();
        menu->autorelease();
        return menu;
    }

    bool init() override
    {
        if (!Menu::init()) {
            return false;
        }
        // Takes away the listener Menu::init() has just registered. If it stayed, a touch could be
        // handled twice, so this must come after the base call.
        getEventDispatcher()->removeEventListenersForTarget(this);
        auto* own = engine::EventListenerTouchOneByOne::create();
        // A touch claimed by this menu goes no further, as with the listener it replaces.
        own->setSwallowTouches(true);
        own->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
        own->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
        own->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
        own->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
        // A negative fixed priority is heard before the scene-graph listeners. Such a listener is
        // not bound to a node, so it does not go away with the menu; the destructor has to remove
        // it.
        getEventDispatcher()->addEventListenerWithFixedPriority(own, -128);
        _own = own;
        return true;
    }
    // The listener's lambdas hold a plain `this`. Left registered, they would be called on a
    // destroyed menu at the next touch.
    ~WideMenu() override { getEventDispatcher()->removeEventListener(_own); }

    int beganCalls = 0;

    // Counts the call and leaves the rest to the base, which finds its item through the
    // getItemForTouch() override below.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override
    {
        ++beganCalls;
        return Menu::onTouchBegan(touch, event);
    }

protected:
    // Goes through the children from the last to the first, so the front-most button wins, and
    // passes over anything that is not a visible, enabled item.
    MenuItem* getItemForTouch(engine::Touch* touch) override
    {
        for (auto child = _children.rbegin(); child != _children.rend(); ++child) {
            auto* item = dynamic_cast<MenuItem*>(*child);
            if (!item || !item->isVisible() || !item->isEnabled()) {
                continue;
            }
            const Size& size = item->getContentSize();
            // The rectangle is in the item's own space, with its lower left corner at 0, 0. For a
            // button of 200 and a margin of 50 it runs from -50 to 250: a touch at x 440 on a
            // button centred on 300 is at 240 and hits, one at 460 is at 260 and misses.
            const engine::Rect area(-_margin, -_margin, size.width + 2 * _margin, size.height + 2 * _margin);
            if (area.containsPoint(item->convertToNodeSpace(touch->getLocation()))) {
                return item;
            }
        }
        return nullptr;
    }

private:
    float _margin = 0.0f;
    engine::EventListenerTouchOneByOne* _own = nullptr;
};

TEST_F(MenuTest, AnExtendedMenuReplacesTheHitTestAndTheListener)
{
    // The fixture's menu leaves, and `menu` is pointed at the wide one, so that addButton() fills
    // the new menu.
    scene()->removeChild(menu);
    WideMenu* wide = WideMenu::create(50.0f);
    menu = wide;
    scene()->addChild(wide);
    addButton("a", Vec2(300, 300)); // spans 200..400, 250..450 with the margin

    tap(Vec2(440, 300));
    EXPECT_EQ(activated, std::vector<std::string>{"a"});
    EXPECT_EQ(wide->beganCalls, 1); // one listener only: the one from init() is gone
    tap(Vec2(460, 300));
    EXPECT_EQ(activated.size(), 1u);

    scene()->removeChild(wide);
    engine::test::stepFrames(1); // destroyed with its listener unregistered
    // Would have hit the button a moment ago. With the menu destroyed, a listener left behind
    // would show up here.
    tap(Vec2(300, 300));
    EXPECT_EQ(activated.size(), 1u);
}

TEST(MenuItemSprite, ShowsTheImageThatMatchesItsState)
{
    struct Case
    {
        const char* what;
        // The first two say which optional images are passed; a missing one is a null pointer, and
        // the button must then fall back to the normal image.
        bool withSelected, withDisabled, enabled, selected;
        const char* visible; // the one image shown: "normal", "selected" or "disabled"
    };
    const std::vector<Case> cases = {
        {"idle", true, true, true, false, "normal"},
        {"pressed", true, true, true, true, "selected"},
        {"pressed without a selected image", false, true, true, true, "normal"},
        {"disabled", true, true, false, false, "disabled"},
        {"disabled without a disabled image", true, false, false, false, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* normal = image(Size(120, 80));
        Node* selected = c.withSelected ? image(Size(120, 80)) : nullptr;
        Node* disabled = c.withDisabled ? image(Size(120, 80)) : nullptr;
        MenuItemSprite* button = MenuItemSprite::create(normal, selected, disabled);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getContentSize(), Size(120, 80));
        // The button adopts the images it is given as children.
        EXPECT_EQ(normal->getParent(), button);
        button->setEnabled(c.enabled);
        if (c.selected) {
            button->selected();
        }
        const std::string visible = c.visible;
        EXPECT_EQ(normal->isVisible(), visible == "normal");
        // Checked only where such an image was made for this case.
        if (selected) {
            EXPECT_EQ(selected->isVisible(), visible == "selected");
        }
        if (disabled) {
            EXPECT_EQ(disabled->isVisible(), visible == "disabled");
        }
        // Undoing both states must bring the normal image back, whichever one was shown.
        button->unselected();
        button->setEnabled(true);
        EXPECT_TRUE(normal->isVisible());
    }
}

TEST(MenuItemSprite, ActivatesWithItselfAsSenderOnlyWhileEnabled)
{
    std::vector<Ref*> senders;
    MenuItemSprite* button = MenuItemSprite::create(image(Size(10, 10)), nullptr, nullptr,
                                                    [&](Ref* sender) { senders.push_back(sender); });
    button->activate();
    button->setEnabled(false);
    // Calling activate() directly does not get round the disabled state, so the callback has run
    // once in all.
    button->activate();
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], button);

    // Replacing the normal image takes the new one's size and lets the old one go.
    Node* bigger = image(Size(300, 150));
    // Holds the old image through the exchange. Without it, the image could be destroyed when the
    // button lets go, and asking for its parent below would read freed memory.
    engine::RefPtr<Node> old = button->getNormalImage();
    button->setNormalImage(bigger);
    EXPECT_EQ(button->getContentSize(), Size(300, 150));
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(bigger->getParent(), button);
}

} // namespace
