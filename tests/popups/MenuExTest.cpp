// The game's buttons and their two containers: the enlarged touch areas, the front-most button
// winning, sliding off and back on, what a cancelled touch does, and the held-press activation.
#include "PopupFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupMenuHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace popups::test {
namespace {

using engine::Vec2;
using engine::test::touchBegan;
using engine::test::touchCancelled;
using engine::test::touchEnded;
using engine::test::touchMoved;

// A bare node with a size and no picture is enough for an image of a button here, since the tests
// look at areas and visibility and not at what is drawn.
engine::Node* box(float width, float height)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(width, height));
    return node;
}

// A 100 x 100 button centred at `centre` that records its activations in `log` under `name`.
MenuItemSpriteEx* button(const Vec2& centre, std::vector<std::string>& log, const std::string& name)
{
    // The log is captured by reference and the name by value, so the vector must still exist
    // whenever the button is activated.
    MenuItemSpriteEx* item = MenuItemSpriteEx::create(box(100, 100), box(100, 100),
                                                      [&log, name](engine::Ref*) { log.push_back(name); });
    item->setPosition(centre);
    return item;
}

class MenuExTest : public PopupTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the menu is added to the running scene right after
        // it.
        PopupTest::SetUp();
        _menu = MenuEx::create();
        engine::Director::getInstance()->getRunningScene()->addChild(_menu);
    }
    MenuEx* _menu = nullptr;
    std::vector<std::string> _activated;
};

TEST_F(MenuExTest, TouchAreaReachesAsFarAsTheMarginsOnEachSide)
{
    // The button covers (450..550, 450..550).
    struct Case
    {
        const char* what;
        float left, right, top, bottom;
        Vec2 touch;
        bool hit;
    };
    // With 310 at the sides the area runs from 450 - 310 = 140 to 550 + 310 = 860, both ends
    // included. Its height stays 450 to 550, so a touch at 551 or 449 misses.
    const Case cases[] = {
        {"no margin, on the edge", 0, 0, 0, 0, Vec2(550, 500), true},
        {"no margin, just outside", 0, 0, 0, 0, Vec2(551, 500), false},
        {"30 all round, 30 left", 30, 30, 30, 30, Vec2(420, 500), true},
        {"30 all round, 30 above", 30, 30, 30, 30, Vec2(500, 580), true},
        {"30 all round, 30 below and right", 30, 30, 30, 30, Vec2(580, 420), true},
        {"30 all round, 31 below", 30, 30, 30, 30, Vec2(500, 419), false},
        {"sides only, 310 left", 310, 310, 0, 0, Vec2(140, 500), true},
        {"sides only, 310 right", 310, 310, 0, 0, Vec2(860, 500), true},
        {"sides only, 1 above", 310, 310, 0, 0, Vec2(500, 551), false},
        {"sides only, 1 below", 310, 310, 0, 0, Vec2(500, 449), false},
    };
    MenuItemSpriteEx* item = button(Vec2(500, 500), _activated, "b");
    _menu->addChild(item);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New margins replace the old ones. If they added up, the fourth row of 30 would reach 120
        // below the button and the touch 31 below would hit.
        item->setExpandTouch(c.left, c.right, c.top, c.bottom);
        _activated.clear();
        engine::test::tap(c.touch);
        EXPECT_EQ(_activated.size(), c.hit ? 1u : 0u);
    }
    // A single value goes to all four sides. The rectangle is in the button's own space: it starts
    // at -30 and measures 100 + 2 * 30 = 160 each way.
    item->setExpandTouch(30);
    EXPECT_EQ(item->getTouchRect(), engine::Rect(-30, -30, 160, 160));
}

TEST_F(MenuExTest, TheButtonLaterInTheMenuWinsWhereTwoOverlapAndHiddenOrDisabledOnesAreSkipped)
{
    MenuItemSpriteEx* back = button(Vec2(500, 500), _activated, "back");
    MenuItemSpriteEx* front = button(Vec2(540, 500), _activated, "front");
    _menu->addChild(back);
    _menu->addChild(front);
    // The back button spans x 450 to 550 and the front one 490 to 590, so 520 lies in both and 470
    // in the back one alone.
    engine::test::tap(Vec2(520, 500));
    engine::test::tap(Vec2(470, 500));
    // Hiding and disabling are tried one at a time, with visibility restored in between, so each
    // must let the touch through to the back button by itself.
    front->setVisible(false);
    engine::test::tap(Vec2(520, 500));
    front->setVisible(true);
    front->setEnabled(false);
    engine::test::tap(Vec2(520, 500));
    EXPECT_EQ(_activated, (std::vector<std::string>{"front", "back", "back", "back"}));
}

TEST_F(MenuExTest, SlidingOffActivatesNothingAndSlidingBackOnActivates)
{
    MenuItemSpriteEx* item = button(Vec2(500, 500), _activated, "b");
    _menu->addChild(item);

    touchBegan(Vec2(500, 500));
    EXPECT_TRUE(item->isSelected());
    touchMoved(Vec2(800, 800));
    EXPECT_FALSE(item->isSelected());
    touchEnded(Vec2(800, 800));
    EXPECT_TRUE(_activated.empty());
    // The release clears the menu's selection even though it happened off the button, so the next
    // press starts afresh.
    EXPECT_EQ(_menu->getSelectedItem(), nullptr);

    touchBegan(Vec2(500, 500));
    touchMoved(Vec2(800, 800));
    // The finger returns within the same press, at another point than it began; being on the
    // button again is enough to select it.
    touchMoved(Vec2(510, 490));
    EXPECT_TRUE(item->isSelected());
    touchEnded(Vec2(510, 490));
    EXPECT_EQ(_activated.size(), 1u);
    EXPECT_FALSE(item->isSelected());
}

TEST_F(MenuExTest, HoverAndCancelRunOnEverySelectionAndUnselectionAndImagesSwap)
{
    engine::Node* normal = box(100, 100);
    engine::Node* selected = box(100, 100);
    MenuItemSpriteEx* item = MenuItemSpriteEx::create(normal, selected, nullptr,
                                                      [this](engine::Ref*) { _activated.push_back("b"); });
    item->setPosition(500, 500);
    int hovers = 0;
    int cancels = 0;
    item->setHoverCallback([&] { ++hovers; });
    item->setCanelCallback([&] { ++cancels; });
    _menu->addChild(item);

    touchBegan(Vec2(500, 500));
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    touchMoved(Vec2(900, 900));
    touchMoved(Vec2(500, 500));
    touchEnded(Vec2(500, 500)); // the unselection before the activation counts too
    // The press and the slide back on make two hovers; the slide off and the release make two
    // cancels.
    EXPECT_EQ(hovers, 2);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
    EXPECT_EQ(_activated.size(), 1u);
}

TEST_F(MenuExTest, ACancelledTouchActivatesOnMenuExButOnlyUnselectsInAPopupMenu)
{
    // The popup's button gets a log of its own, so an activation in one menu cannot pass for one
    // in the other.
    std::vector<std::string> popupLog;
    PopupMenuHelper* popupMenu = PopupMenuHelper::create();
    engine::Director::getInstance()->getRunningScene()->addChild(popupMenu);
    MenuItemSpriteEx* popupButton = button(Vec2(1000, 1000), popupLog, "popup");
    popupMenu->addChild(popupButton);
    _menu->addChild(button(Vec2(500, 500), _activated, "scene"));

    touchBegan(Vec2(500, 500));
    touchCancelled(Vec2(500, 500));
    // MenuEx treats a cancelled touch on a selected button like a release, so the button runs.
    // Code that puts buttons in a MenuEx must expect this.
    EXPECT_EQ(_activated.size(), 1u);

    touchBegan(Vec2(1000, 1000));
    EXPECT_TRUE(popupButton->isSelected());
    touchCancelled(Vec2(1000, 1000));
    EXPECT_TRUE(popupLog.empty());
    EXPECT_FALSE(popupButton->isSelected());
    // The cancel also has to end the menu's tracking of the touch, not only unselect the button.
    EXPECT_EQ(popupMenu->getState(), engine::Menu::State::Waiting);
}

// The hooks write to _events and the ordinary activation to _activated, so a test can tell which
// of the two ways a press went. The menu's switch and the button's hooks are both set here,
// because a held press needs both.
class HeldPressTest : public MenuExTest
{
protected:
    void SetUp() override
    {
        MenuExTest::SetUp();
        _menu->setTouch3DActivate(true);
        _item = button(Vec2(500, 500), _activated, "activated");
        _item->setTouch3DActivateCallbackReference([this] { _events.push_back("3d"); });
        _item->setTouchMovedCallbackReference(
            [this](engine::Touch*, engine::Event*) { _events.push_back("moved"); });
        _item->setTouchEndedCallbackReference(
            [this](engine::Touch*, engine::Event*) { _events.push_back("ended"); });
        _menu->addChild(_item);
    }
    MenuItemSpriteEx* _item = nullptr;
    std::vector<std::string> _events;
};

TEST_F(HeldPressTest, APressHeldForHalfASecondGoesToTheButtonsOwnHooksInsteadOfActivatingIt)
{
    EXPECT_TRUE(_item->isTouch3DActivate());
    touchBegan(Vec2(500, 500));
    // The two steps stand on either side of the limit: nothing at 0.49 s, and the hook at 0.49 +
    // 0.01 = 0.5 s.
    stepSeconds(0.49f);
    EXPECT_TRUE(_events.empty());
    EXPECT_FALSE(_menu->isTouch3DActivated());
    stepSeconds(0.01f);
    EXPECT_EQ(_events, (std::vector<std::string>{"3d"}));
    touchMoved(Vec2(900, 900)); // far off the button: still its own
    EXPECT_TRUE(_item->isSelected());
    // Holding on for another second must not run the hook again; the list below has a single "3d".
    stepSeconds(1.0f);
    touchEnded(Vec2(900, 900));
    EXPECT_EQ(_events, (std::vector<std::string>{"3d", "moved", "ended"}));
    // Once the press is held, its release goes to the ended hook alone, and the menu drops its
    // held state so that the next press is an ordinary one again.
    EXPECT_TRUE(_activated.empty());
    EXPECT_FALSE(_item->isSelected());
    EXPECT_FALSE(_menu->isTouch3DActivated());
}

TEST_F(HeldPressTest, AReleaseBeforeHalfASecondActivatesAndTheHeldPressNeverComes)
{
    touchBegan(Vec2(500, 500));
    stepSeconds(0.3f);
    touchEnded(Vec2(500, 500));
    EXPECT_EQ(_activated.size(), 1u);
    touchBegan(Vec2(500, 500)); // a new press shortly after starts its own timing
    // The two presses last 0.3 s each. A timer carried over from the first would reach 0.6 s here
    // and run the hook.
    stepSeconds(0.3f);
    EXPECT_TRUE(_events.empty());
    touchEnded(Vec2(500, 500));
    // The wait goes well past the limit with no finger down, which shows that the release stopped
    // the timer.
    stepSeconds(1.0f);
    EXPECT_TRUE(_events.empty());
    EXPECT_EQ(_activated.size(), 2u);
}

TEST_F(HeldPressTest, WithoutHooksOrWithTheMenuSwitchOffAHeldPressIsAnOrdinaryPress)
{
    // The first half keeps the hooks and turns the menu's switch off; the second turns the switch
    // on and takes the hooks away. Either one missing leaves a press of a full second to activate
    // the button as usual.
    _menu->setTouch3DActivate(false);
    touchBegan(Vec2(500, 500));
    stepSeconds(1.0f);
    touchEnded(Vec2(500, 500));
    EXPECT_TRUE(_events.empty());
    EXPECT_EQ(_activated.size(), 1u);

    _menu->setTouch3DActivate(true);
    _item->setTouch3DActivateCallbackReference(nullptr);
    _item->setTouchMovedCallbackReference(nullptr);
    _item->setTouchEndedCallbackReference(nullptr);
    EXPECT_FALSE(_item->isTouch3DActivate());
    touchBegan(Vec2(500, 500));
    stepSeconds(1.0f);
    touchEnded(Vec2(500, 500));
    EXPECT_EQ(_activated.size(), 2u);
}

TEST_F(MenuExTest, AFixedPriorityMenuHearsTouchesBeforeTheSceneOnes)
{
    // Both menus have a button at the same place, and this one is added to the scene later, so
    // only the fixed priority can put _menu first.
    MenuEx* scenes = MenuEx::create();
    engine::Director::getInstance()->getRunningScene()->addChild(scenes);
    std::vector<std::string> sceneLog;
    scenes->addChild(button(Vec2(500, 500), sceneLog, "scene"));
    _menu->addChild(button(Vec2(500, 500), _activated, "fixed"));
    _menu->setTouchFixedPriority(-5);
    // The fixed menu is now behind in draw order but first in touch order.
    _menu->setLocalZOrder(-1);
    engine::test::tap(Vec2(500, 500));
    // The menu that hears the touch first also keeps it: one tap gives one activation, and the
    // scene's menu gets nothing.
    EXPECT_EQ(_activated.size(), 1u);
    EXPECT_TRUE(sceneLog.empty());
}

TEST_F(MenuExTest, TheLabelSitsAtTheCentreUnlessMovedAfterItExists)
{
    MenuItemSpriteEx* item = button(Vec2(500, 500), _activated, "b");
    // An offset set before there is a label has no effect: the label appears at x 50, not 57.
    item->setLabelOffsetX(7);
    EXPECT_EQ(item->getLabel(), nullptr);
    item->setLabelText("Font/raleway_55.fnt", "12");
    ASSERT_NE(item->getLabel(), nullptr);
    EXPECT_EQ(item->getLabel()->getPosition(), Vec2(50, 50));
    // The offset is the label's new coordinate and not an addition to the centre: y becomes 20,
    // not 70, and x stays as it was.
    item->setLabelOffsetY(20);
    EXPECT_EQ(item->getLabel()->getPosition(), Vec2(50, 20));
    // Changing the text keeps the position the label was moved to, so a button whose number
    // changes need not be laid out again.
    item->setLabelText("Font/raleway_55.fnt", "345");
    EXPECT_EQ(item->getLabel()->getString(), "345");
    EXPECT_EQ(item->getLabel()->getPosition(), Vec2(50, 20));
    // The order is passed on to the image and the label, the label 0.1 higher so that it is drawn
    // over the image. The button's own order stays 0, so reading it back does not give the value
    // set.
    item->setGlobalZOrder(4);
    EXPECT_FLOAT_EQ(item->getLabel()->getGlobalZOrder(), 4.1f);
    EXPECT_FLOAT_EQ(item->getNormalImage()->getGlobalZOrder(), 4.0f);
    EXPECT_FLOAT_EQ(item->getGlobalZOrder(), 0.0f);
}

TEST_F(MenuExTest, NineSliceButtonsTakeTheirSizeAndInsetsAndPlainOnesIgnoreThem)
{
    MenuItemSpriteEx* slices =
        MenuItemSpriteEx::createWithScale9SpriteFrameName("btn_layout.png", "btn_layout.png");
    ASSERT_NE(slices, nullptr);
    EXPECT_TRUE(slices->isScale9());
    // The size must reach both the button and its image, or the touch area and the picture would
    // differ.
    slices->setPreferredSizeImage(engine::Size(475, 300));
    EXPECT_EQ(slices->getContentSize(), engine::Size(475, 300));
    EXPECT_EQ(slices->getNormalImage()->getContentSize(), engine::Size(475, 300));

    MenuItemSpriteEx* plain = MenuItemSpriteEx::createWithSpriteFrameName("home_btn.png", "");
    ASSERT_NE(plain, nullptr);
    // An empty name for the selected image is allowed and leaves that image null, so callers must
    // check before using it.
    EXPECT_EQ(plain->getSelectedImage(), nullptr);
    const engine::Size before = plain->getContentSize();
    plain->setPreferredSizeImage(engine::Size(10, 10));
    EXPECT_EQ(plain->getContentSize(), before);
    // An unknown frame gives null and not an empty button, so the result has to be checked before
    // it is added to a menu.
    EXPECT_EQ(MenuItemSpriteEx::createWithSpriteFrameName("no_such_frame.png", ""), nullptr);
}

} // namespace
} // namespace popups::test
