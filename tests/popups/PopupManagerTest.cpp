// The popup framework: the queue and its priorities, touches (outside callback, swallowing, the
// second finger), the overlay across scene changes, and the open and close animations.
#include "PopupFixture.h"

#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/MultitouchDisableHelper.h"
#include "popups/PopupDefault.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace popups::test {
namespace {

using engine::Vec2;

// The box spans 280.5 to 1255.5 across and 664.5 to 1639.5 up when centred on kCentre. The touch
// points below depend on this: (100, 100) lies outside it, kCentre + (300, 300) = (1068, 1452)
// inside.
const engine::Size kBox(975, 975);
// Middle of the 1536 x 2304 design screen. A button added by namedPopup stays here, so a tap at
// this point presses whichever popup is live.
const Vec2 kCentre(768, 1152);

// A standard popup named `name`, with one button at its centre that records presses.
PopupDefault* namedPopup(const std::string& name, std::vector<std::string>* presses = nullptr)
{
    PopupDefault* popup = PopupDefault::create(kBox);
    popup->setName(name);
    if (presses) {
        MenuItemSpriteEx* button =
            MenuItemSpriteEx::createWithSpriteFrameName("play_btn.png", "play_btn.png");
        // The name is copied because the parameter ends with this call, but `presses` is kept as a
        // bare pointer: the test's vector must outlive any tap on the button.
        button->setCallback([presses, name](engine::Ref*) { presses->push_back(name); });
        popup->addButtonToMenu(button);
    }
    return popup;
}

// Gives an empty string when nothing is on screen, so a wrong state shows up as a failed
// comparison and not as a null dereference.
std::string currentName()
{
    PopupInterface* current = PopupManager::getInstance()->getCurrentPopup();
    return current ? current->getName() : "";
}

// Lists the queue from front to back. New arrivals go in at the front and the next one to show is
// taken from the back, so B queued before C reads as {"C", "B"}.
std::vector<std::string> queuedNames()
{
    std::vector<std::string> names;
    for (PopupInterface* popup : PopupManager::getInstance()->getQueue()) {
        names.push_back(popup->getName());
    }
    return names;
}

class PopupManagerTest : public PopupTest
{
protected:
    PopupManager* manager() const { return PopupManager::getInstance(); }
};

TEST_F(PopupManagerTest, PriorityDecidesWhatShowsAndWhatWaits)
{
    // One row per priority. 0 waits behind the others; 1 and 3 take the screen and empty the
    // queue; 2 and 4 take the screen but leave B and C waiting; 5 is out of range and changes
    // nothing.
    struct Case
    {
        int priority;
        std::string shownNow;
        std::vector<std::string> waiting; // front to back of the queue
    };
    // "A" is on screen and "B", "C" wait (queued in that order) when "N" arrives.
    const Case cases[] = {
        {0, "A", {"N", "C", "B"}}, {1, "N", {}},         {2, "N", {"C", "B"}}, {3, "N", {}},
        {4, "N", {"C", "B"}},      {5, "A", {"C", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        // Drops the popup and queue left by the previous row at once, so that "A" finds the screen
        // free and does not end up queued.
        manager()->cancelAll(false);
        manager()->showPopup(namedPopup("A"), PopupPriorityQueue);
        manager()->showPopup(namedPopup("B"), PopupPriorityQueue);
        manager()->showPopup(namedPopup("C"), PopupPriorityQueue);
        PopupDefault* replaced = dynamic_cast<PopupDefault*>(manager()->getCurrentPopup());
        // Holds a reference to A, because the manager may let go of it when N takes over and its
        // parent is still read after that.
        engine::RefPtr<PopupDefault> keep(replaced);
        manager()->showPopup(namedPopup("N"), c.priority);
        EXPECT_EQ(currentName(), c.shownNow);
        EXPECT_EQ(queuedNames(), c.waiting);
        if (c.shownNow == "N") {
            // Replaced at once, without its close animation.
            EXPECT_EQ(replaced->getParent(), nullptr);
        }
    }
}

TEST_F(PopupManagerTest, WaitingPopupsShowInTheOrderTheyWereQueuedAndNoneIsOnScreenMeanwhile)
{
    std::vector<std::string> presses;
    manager()->showPopup(namedPopup("pause"), PopupPriorityQueue);
    EXPECT_EQ(currentName(), "pause");
    PopupDefault* first = namedPopup("end game", &presses);
    PopupDefault* second = namedPopup("share", &presses);
    manager()->showPopup(first, PopupPriorityQueue);
    manager()->showPopup(second, PopupPriorityQueue);
    // A waiting popup is held by the queue but has no parent, which is why its button can't be
    // hit.
    EXPECT_EQ(first->getParent(), nullptr);
    stepSeconds(0.2f);
    // The waiting popups' buttons are where the shown one has none, and still do not react.
    engine::test::tap(kCentre);
    EXPECT_TRUE(presses.empty());

    // Closing the one on screen makes its buttons go; the waiting ones do not react either.
    PopupInterface* pause = manager()->getCurrentPopup();
    // closePopup works at once, with no step needed: the next popup is already current on the
    // following line. The oldest waiting one comes first, so "end game" precedes "share".
    pause->closePopup();
    EXPECT_EQ(currentName(), "end game");
    EXPECT_EQ(second->getParent(), nullptr);
    // Longer than the 0.15 s opening, so the tap meets a popup that has settled at its full scale.
    stepSeconds(0.2f);
    engine::test::tap(kCentre);
    EXPECT_EQ(presses, (std::vector<std::string>{"end game"}));

    manager()->getCurrentPopup()->closePopup();
    EXPECT_EQ(currentName(), "share");
    manager()->getCurrentPopup()->closePopup();
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
    // With the queue used up, closing the last popup must reset the type as well as the pointer.
    EXPECT_EQ(manager()->getCurrentPopupType(), PopupTypeNone);
}

TEST_F(PopupManagerTest, BadCallsChangeNothing)
{
    manager()->showPopup(nullptr, PopupPriorityQueue);
    PopupDefault* popup = namedPopup("A");
    // -1 and 5 lie just outside the accepted range of 0 to 4. The refusal must leave the popup
    // usable, since the same object is shown properly a few lines on.
    manager()->showPopup(popup, -1);
    manager()->showPopup(popup, 5);
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
    manager()->showPopup(popup, PopupPriorityQueue);
    manager()->showPopup(popup, PopupPriorityQueue); // already shown: not queued behind itself
    EXPECT_TRUE(manager()->getQueue().empty());
    // This popup was never shown or queued, so asking to close it must not take down A. The next
    // call looks for a loading panel in an empty queue, and must not touch the one on screen
    // either.
    manager()->closePopup(namedPopup("stranger"));
    manager()->removePopupInQueue(PopupTypeLoading);
    EXPECT_EQ(currentName(), "A");
}

TEST_F(PopupManagerTest, RemovingAQueuedLoadingPanelTakesTheOneThatWouldShowNext)
{
    manager()->showPopup(namedPopup("A"), PopupPriorityQueue);
    PopupLoadingPanel* older = PopupLoadingPanel::create();
    PopupLoadingPanel* newer = PopupLoadingPanel::create();
    older->setName("older");
    newer->setName("newer");
    manager()->showPopup(older, PopupPriorityQueue);
    manager()->showPopup(namedPopup("B"), PopupPriorityQueue);
    manager()->showPopup(newer, PopupPriorityQueue);
    // The queue reads newer, B, older from the front. The search starts at the back, where the
    // next popup to show sits, and removes a single match, so "older" goes and "newer" stays.
    manager()->removePopupInQueue(PopupTypeLoading);
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"newer", "B"}));
}

TEST_F(PopupManagerTest, TouchesOutsideTheBoxRunTheOutsideCallbackAndNothingUnderneathHearsAny)
{
    std::vector<std::string> scenePresses;
    MenuEx* sceneMenu = MenuEx::create();
    engine::Director::getInstance()->getRunningScene()->addChild(sceneMenu);
    MenuItemSpriteEx* sceneButton =
        MenuItemSpriteEx::createWithSpriteFrameName("pause_btn.png", "pause_btn.png");
    // Both scene buttons write to the same list, so one emptiness check later proves that neither
    // heard a touch through the popup.
    sceneButton->setCallback([&](engine::Ref*) { scenePresses.push_back("scene"); });
    sceneButton->setPosition(100, 100); // outside the popup's box
    sceneMenu->addChild(sceneButton);
    MenuItemSpriteEx* sceneCentre =
        MenuItemSpriteEx::createWithSpriteFrameName("pause_btn.png", "pause_btn.png");
    sceneCentre->setCallback([&](engine::Ref*) { scenePresses.push_back("centre"); });
    sceneCentre->setPosition(kCentre + Vec2(300, 300)); // inside the box, no popup button there
    sceneMenu->addChild(sceneCentre);

    std::vector<std::string> presses;
    PopupDefault* popup = namedPopup("A", &presses);
    int outside = 0;
    popup->setOutSideCallback([&] { ++outside; });
    manager()->showPopup(popup, PopupPriorityQueue);
    stepSeconds(0.2f);

    // Outside the box: the callback runs once, and the scene button lying right under the finger
    // stays silent.
    engine::test::tap(Vec2(100, 100));
    EXPECT_EQ(outside, 1);
    engine::test::tap(kCentre + Vec2(300, 300));
    EXPECT_EQ(outside, 1);
    engine::test::tap(kCentre); // the popup's own button: the frame does not see it
    EXPECT_EQ(outside, 1);
    EXPECT_EQ(presses, (std::vector<std::string>{"A"}));
    EXPECT_TRUE(scenePresses.empty());

    // Once the popup is gone the same point reaches the scene button, which proves that the
    // earlier silence came from the popup and not from a misplaced button. The outside count must
    // stay at 1.
    popup->closePopup();
    engine::test::tap(Vec2(100, 100));
    EXPECT_EQ(scenePresses, (std::vector<std::string>{"scene"}));
    EXPECT_EQ(outside, 1);
}

TEST_F(PopupManagerTest, ASecondFingerReachesNothing)
{
    std::vector<std::string> presses;
    MenuEx* sceneMenu = MenuEx::create();
    engine::Director::getInstance()->getRunningScene()->addChild(sceneMenu);
    for (const auto& [name, x] : {std::pair<std::string, float>{"left", 300}, {"right", 1200}}) {
        MenuItemSpriteEx* b = MenuItemSpriteEx::createWithSpriteFrameName("pause_btn.png", "pause_btn.png");
        // The init capture `name = name` is needed because a structured binding can't be captured
        // by name in C++17.
        b->setCallback([&presses, name = name](engine::Ref*) { presses.push_back(name); });
        b->setPosition(x, 500);
        sceneMenu->addChild(b);
    }
    // Touch 0 stays down on the left button while touch 1 taps the right one. Only the release of
    // touch 0 may count, and the second finger must not cancel that press.
    engine::test::touchBegan(0, Vec2(300, 500));
    engine::test::tap(Vec2(1200, 500), 1);
    engine::test::touchEnded(0, Vec2(300, 500));
    EXPECT_EQ(presses, (std::vector<std::string>{"left"}));
    EXPECT_EQ(manager()->getMultitouchDisableHelper()->getAllowedTouchId(), 0);

    // A lone finger numbered other than 0 is swallowed as well: only touch 0 plays.
    engine::test::tap(Vec2(1200, 500), 2);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(PopupManagerTest, APopupStaysOnScreenAndWorksAcrossASceneChange)
{
    std::vector<std::string> presses;
    PopupDefault* popup = namedPopup("A", &presses);
    manager()->showPopup(popup, PopupPriorityQueue);
    stepSeconds(0.2f);
    // The new scene is empty, so whatever still reacts afterwards has to belong to the manager. It
    // hangs on the director as the notification node, outside the scene tree, and so is not torn
    // down with the old scene.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    stepSeconds(1.0f);
    EXPECT_EQ(engine::Director::getInstance()->getNotificationNode(), manager());
    EXPECT_EQ(manager()->getCurrentPopup(), popup);
    EXPECT_TRUE(popup->isRunning());
    engine::test::tap(kCentre);
    EXPECT_EQ(presses.size(), 1u);
}

TEST_F(PopupManagerTest, OpenAndCloseAnimationsAtTheirStartMiddleAndEnd)
{
    PopupDefault* popup = namedPopup("A");
    // Keeps the popup alive past its removal from the manager; its content and dimming are read
    // after the close has ended.
    engine::RefPtr<PopupDefault> keep(popup);
    manager()->showPopup(popup, PopupPriorityQueue);
    engine::Node* content = popup->getPopupNode();
    engine::Node* dim = popup->getLayerBlack();

    // Eased scale at the middle: the engine's back-out curve at half time.
    engine::RefPtr<engine::EaseBackOut> curve(engine::EaseBackOut::create(engine::ScaleTo::create(1, 1)));
    const float easedHalf = 0.85f + 0.15f * curve->ease(0.5f);

    EXPECT_EQ(content->getOpacity(), 0);
    EXPECT_FLOAT_EQ(content->getScale(), 0.85f);
    // The dimming is at its full 150 from the first frame, so only the content fades in. On
    // closing both fade.
    EXPECT_EQ(dim->getOpacity(), 150);
    engine::Director::getInstance()->step(0.075f);
    EXPECT_EQ(content->getOpacity(), 0) << "the frame it opens in counts no time";
    // Half of the 0.15 s animation: opacity 255 / 2 = 127.5, with a tolerance of 1 because opacity
    // is stored as a whole number.
    engine::Director::getInstance()->step(0.075f);
    EXPECT_NEAR(content->getOpacity(), 127.5, 1.0);
    EXPECT_NEAR(content->getScale(), easedHalf, 1e-4);
    EXPECT_GT(content->getScale(), 0.85f + 0.15f * 0.5f); // back-out runs ahead of linear
    engine::Director::getInstance()->step(0.075f);
    EXPECT_EQ(content->getOpacity(), 255);
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);
    EXPECT_EQ(dim->getOpacity(), 150);

    popup->closePopupAnimation();
    // The first frame of an action counts no time, so a zero step uses it up here. The next 0.075
    // s then lands exactly on the middle of the close.
    engine::Director::getInstance()->step(0.0f);
    EXPECT_EQ(content->getOpacity(), 255);
    EXPECT_FLOAT_EQ(content->getScale(), 1.0f);
    engine::Director::getInstance()->step(0.075f);
    EXPECT_NEAR(content->getOpacity(), 127.5, 1.0);
    // The close scales linearly, unlike the opening: halfway from 1.0 to 0.85 is 0.925. The
    // dimming is likewise at 150 / 2 = 75.
    EXPECT_NEAR(content->getScale(), 0.925f, 1e-4);
    EXPECT_NEAR(dim->getOpacity(), 75, 1.0);
    EXPECT_EQ(manager()->getCurrentPopup(), popup); // still there, still swallowing
    engine::Director::getInstance()->step(0.075f);
    EXPECT_EQ(content->getOpacity(), 0);
    EXPECT_FLOAT_EQ(content->getScale(), 0.85f);
    EXPECT_EQ(dim->getOpacity(), 0);
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(PopupManagerTest, CancelAllWithAnimationLetsTheCurrentOneFadeAndShowsNoWaitingOne)
{
    PopupDefault* shown = namedPopup("A");
    engine::RefPtr<PopupDefault> keep(shown);
    manager()->showPopup(shown, PopupPriorityQueue);
    manager()->showPopup(namedPopup("B"), PopupPriorityQueue);
    stepSeconds(0.2f);
    // The manager forgets the current popup and the queue at once, while the node remains its
    // child until the fade ends. After 0.14 s it is still there; after 0.16 s, past the 0.15 s
    // animation, it is gone.
    manager()->cancelAll(true);
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
    EXPECT_TRUE(manager()->getQueue().empty());
    stepSeconds(0.14f);
    EXPECT_EQ(shown->getParent(), manager());
    stepSeconds(0.02f);
    EXPECT_EQ(shown->getParent(), nullptr);
    // The end of the fade is the moment when a waiting popup would normally come up, so B must
    // still not have appeared.
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
}

TEST_F(PopupManagerTest, ANestedPopupClosesItsParentWithIt)
{
    PopupDefault* parent = namedPopup("parent");
    PopupDefault* child = namedPopup("child");
    engine::RefPtr<PopupDefault> keepChild(child);
    manager()->showPopup(parent, PopupPriorityQueue);
    parent->setPopupChild(child);
    // The second child is refused and the first stays in place; it is not replaced.
    parent->setPopupChild(namedPopup("second child")); // one child at a time
    EXPECT_EQ(parent->getPopupChild(), child);
    // Closing the child takes the parent off the screen too, so the manager is left with no
    // current popup.
    child->closePopup();
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(manager()->getCurrentPopup(), nullptr);
}

TEST_F(PopupManagerTest, TheLoadingPanelIsItsOwnTypeSwallowsEveryTouchAndOnlyTheManagerClosesIt)
{
    std::vector<std::string> presses;
    MenuEx* sceneMenu = MenuEx::create();
    engine::Director::getInstance()->getRunningScene()->addChild(sceneMenu);
    MenuItemSpriteEx* b = MenuItemSpriteEx::createWithSpriteFrameName("pause_btn.png", "pause_btn.png");
    b->setCallback([&](engine::Ref*) { presses.push_back("scene"); });
    b->setPosition(100, 2200);
    sceneMenu->addChild(b);

    PopupLoadingPanel* panel = PopupLoadingPanel::create();
    manager()->showPopup(panel, PopupPriorityQueue);
    EXPECT_EQ(manager()->getCurrentPopupType(), PopupTypeLoading);
    const float angle = panel->getSpinner()->getRotation();
    stepSeconds(0.25f);
    // A full turn takes one second, so 0.25 s gives 90 degrees. The start angle is subtracted
    // because the spinner need not begin at zero.
    EXPECT_NEAR(panel->getSpinner()->getRotation() - angle, 90.0f, 0.01f);
    engine::test::tap(Vec2(100, 2200));
    EXPECT_TRUE(presses.empty());

    // On this panel the call only hides it. It stays the manager's current popup until closePopup
    // is called on the manager, and only then do touches reach the scene again.
    panel->closePopupAnimation();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(manager()->getCurrentPopup(), panel);
    manager()->closePopup(panel);
    engine::test::tap(Vec2(100, 2200));
    EXPECT_EQ(presses.size(), 1u);
}

} // namespace
} // namespace popups::test
