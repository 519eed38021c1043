/*
 * Sends touches, keys and custom events into the dispatcher and checks who hears them, in which
 * order, and what changes when listeners or nodes come and go. Most touch tests use listeners that
 * write "name phase" into the fixture's journal, so comparing the whole journal catches extra
 * calls as well as missing ones. A touch is followed by its id: listeners are asked in turn at the
 * start, and those that claim it hear its later phases until it ends or is cancelled.
 */
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Touch.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::touchBegan;
using engine::test::touchCancelled;
using engine::test::touchEnded;
using engine::test::touchMoved;

namespace {

class EventDispatcherTest : public EngineFixture
{
protected:
    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // A listener that journals every event it hears under `name`.
    EventListenerTouchOneByOne* makeListener(const std::string& name, bool claim, bool swallow = false)
    {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        // The return value is the claim: after false the listener hears no more of this touch.
        // `name` is captured by value because the reference parameter does not outlive this call,
        // while the callbacks do.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            journal.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { journal.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { journal.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { journal.push_back(name + " cancelled"); };
        return listener;
    }

    // Lower priorities are asked first, negative ones before the listeners on nodes and positive
    // ones after them. Zero is refused.
    EventListenerTouchOneByOne* addFixed(const std::string& name, int priority, bool claim = false,
                                         bool swallow = false)
    {
        auto* listener = makeListener(name, claim, swallow);
        dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        return listener;
    }

    // The turn of such a listener follows the drawing order of its node, front-most first, not the
    // order of registration.
    EventListenerTouchOneByOne* addOnNode(const std::string& name, Node* node, bool claim = false,
                                          bool swallow = false)
    {
        auto* listener = makeListener(name, claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    Node* addNode(Node* parent, int localZ = 0)
    {
        Node* node = Node::create();
        parent->addChild(node, localZ);
        return node;
    }

    // Shared by the listeners made above. Clear it between the steps of a test, or earlier lines
    // count in the next comparison.
    std::vector<std::string> journal;
};

} // namespace

TEST_F(EventDispatcherTest, AsksNegativeFixedThenFrontMostNodesThenPositiveFixed)
{
    // The scene's nodes are drawn as behind parent, back, child, front, under hidden, lifted, with
    // the overlay on top. Touches are offered in exactly the reverse order.
    Node* back = addNode(scene(), 0);
    Node* front = addNode(scene(), 1);
    Node* child = addNode(back, 0); // drawn after its parent, so in front of it
    Node* behindParent = addNode(back, -1); // drawn before its parent
    // The local order of -5 alone would put this node behind the others; the global order outranks
    // it.
    Node* lifted = addNode(scene(), -5);
    lifted->setGlobalZOrder(5.0f); // drawn after everything else of the scene
    Node* hiddenParent = addNode(scene(), 2);
    // Hiding does not silence a listener: "under hidden" is still asked, ahead of "front", because
    // its parent has local order 2.
    hiddenParent->setVisible(false);
    Node* underHidden = addNode(hiddenParent);
    Node* overlay = Node::create();
    Director::getInstance()->setNotificationNode(overlay);
    // The director does not enter the overlay, so the test does; a listener hears only while its
    // node is on stage.
    overlay->onEnter();
    Node* inOverlay = addNode(overlay);
    Node* offStage = Node::create();
    Node* paused = addNode(scene(), 3);

    // Registered as 3, -5, 1, -10 but called as -10, -5, 1, 3, so the order comes from the
    // priorities.
    addFixed("fixed 3", 3);
    addFixed("fixed -5", -5);
    addFixed("fixed 1", 1);
    addFixed("fixed -10", -10);
    addOnNode("back", back);
    addOnNode("front", front);
    addOnNode("child", child);
    addOnNode("behind parent", behindParent);
    addOnNode("lifted", lifted);
    addOnNode("under hidden", underHidden);
    addOnNode("overlay", inOverlay);
    addOnNode("off stage", offStage);
    addOnNode("paused", paused);
    // Pausing the node after registration silences the listener it already has. Without this it
    // would come right after "lifted", as its local order is 3.
    paused->pause();

    touchBegan({10, 10});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"fixed -10 began", "fixed -5 began", "overlay began", "lifted began",
                                        "under hidden began", "front began", "child began", "back began",
                                        "behind parent began", "fixed 1 began", "fixed 3 began"}));
    journal.clear();
    touchEnded({10, 10});
    EXPECT_TRUE(journal.empty()) << "nobody claimed the touch";

    paused->resume();
    touchBegan({10, 10});
    EXPECT_NE(std::find(journal.begin(), journal.end(), "paused began"), journal.end());
    touchEnded({10, 10});
}

TEST_F(EventDispatcherTest, ClaimingAndSwallowing)
{
    struct Case
    {
        const char* name;
        bool firstClaims;
        bool firstSwallows;
        std::vector<std::string> expected;
    };
    // Swallowing works only together with a claim. In the last case the first listener swallows
    // but returns false, so the second is still asked, and the first hears nothing after its
    // "began".
    const Case cases[] = {
        {"claim without swallowing",
         true,
         false,
         {"first began", "second began", "first moved", "second moved", "first ended", "second ended"}},
        {"claim and swallow", true, true, {"first began", "first moved", "first ended"}},
        {"swallowing listener that does not claim",
         false,
         true,
         {"first began", "second began", "second moved", "second ended"}},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto* first = addFixed("first", -2, c.firstClaims, c.firstSwallows);
        auto* second = addFixed("second", -1, true);
        touchBegan(id, {5, 5});
        touchMoved(id, {6, 6});
        touchEnded(id, {7, 7});
        EXPECT_EQ(journal, c.expected);
        // Both listeners have to go, or they would write into the journal of the next case as
        // well.
        dispatcher()->removeEventListener(first);
        dispatcher()->removeEventListener(second);
        ++id;
    }
}

TEST_F(EventDispatcherTest, TouchesCarryIdLocationPreviousAndStart)
{
    auto* listener = EventListenerTouchOneByOne::create();
    std::vector<std::string> seen;
    auto describe = [&](const char* phase, Touch* t) {
        // Cutting the coordinates to whole numbers lets the expected lines be exact strings.
        const auto v = [](const Vec2& p) {
            return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
        };
        seen.push_back(std::string(phase) + " id " + std::to_string(t->getId()) + " at " +
                       v(t->getLocation()) + " from " + v(t->getPreviousLocation()) + " start " +
                       v(t->getStartLocation()));
    };
    listener->onTouchBegan = [&](Touch* t, Event*) {
        describe("began", t);
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { describe("moved", t); };
    listener->onTouchEnded = [&](Touch* t, Event*) { describe("ended", t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, scene());

    touchBegan(3, {100, 200});
    touchMoved(3, {110, 220});
    // The previous location is that of the last event, not of the start: this move comes from
    // 110,220. The end repeats 130,250, so there location and previous location are equal, while
    // the start stays at 100,200 throughout.
    touchMoved(3, {130, 250});
    EXPECT_EQ(dispatcher()->activeTouchIds(), std::vector<int>{3});
    touchEnded(3, {130, 250});
    EXPECT_EQ(seen, (std::vector<std::string>{"began id 3 at 100,200 from 100,200 start 100,200",
                                              "moved id 3 at 110,220 from 100,200 start 100,200",
                                              "moved id 3 at 130,250 from 110,220 start 100,200",
                                              "ended id 3 at 130,250 from 130,250 start 100,200"}));
    EXPECT_TRUE(dispatcher()->activeTouchIds().empty());
}

TEST_F(EventDispatcherTest, ListenersRemovedOrAddedDuringADispatch)
{
    EventListenerTouchOneByOne* victim = nullptr;
    EventListenerTouchOneByOne* added = nullptr;
    auto* remover = EventListenerTouchOneByOne::create();
    // Changes the set of listeners from inside a running dispatch. The two checks make the removal
    // and the addition happen once, so later touches only write the journal line.
    remover->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("remover began");
        if (victim) {
            dispatcher()->removeEventListener(victim);
            victim = nullptr;
        }
        if (!added) {
            added = addFixed("added", 5, true);
        }
        return false;
    };
    // At -3 the remover is asked before priorities 1 and 5, so both the victim and the new
    // listener would still have their turn in the same dispatch.
    dispatcher()->addEventListenerWithFixedPriority(remover, -3);
    victim = addFixed("victim", 1, true);
    touchBegan(0, {1, 1});
    touchEnded(0, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began"}))
        << "removed: not called; added: next event";

    journal.clear();
    touchBegan(1, {1, 1});
    touchEnded(1, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began", "added began", "added ended"}));

    // A claimer removed while it holds the touch hears nothing more of it.
    journal.clear();
    touchBegan(2, {1, 1});
    dispatcher()->removeEventListener(added);
    touchMoved(2, {2, 2});
    touchEnded(2, {2, 2});
    EXPECT_EQ(journal, (std::vector<std::string>{"remover began", "added began"}));
}

TEST_F(EventDispatcherTest, ASceneGraphListenerHearsOnlyWhileItsNodeIsOnStage)
{
    Node* node = addNode(scene());
    // Keeps the node alive while it is off the scene; the release at the end of the test balances
    // it.
    node->retain();
    addOnNode("node", node, true);
    touchBegan(0, {1, 1});
    // Without clean-up the listener stays registered, so it hears again once the node is back,
    // with no new registration. The touch it had claimed is dropped silently: it gets neither an
    // end nor a cancel.
    node->removeFromParentAndCleanup(false);
    touchEnded(0, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"node began"})) << "left the stage holding the touch";

    journal.clear();
    touchBegan(1, {1, 1});
    touchEnded(1, {1, 1});
    EXPECT_TRUE(journal.empty());
    scene()->addChild(node);
    touchBegan(2, {1, 1});
    touchEnded(2, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"node began", "node ended"}));
    node->release();
}

TEST_F(EventDispatcherTest, DestroyingANodeRemovesItsListeners)
{
    Node* node = Node::create();
    node->retain();
    scene()->addChild(node);
    auto* listener = addOnNode("node", node, true);
    // Lets the test look at the listener after the dispatcher has let go of it.
    listener->retain();
    node->removeFromParent();
    node->release();
    engine::test::stepFrames(1); // drains the pool: the node goes
    EXPECT_FALSE(dispatcher()->hasEventListener(listener));
    // The listener may outlive its node, so its pointer to the node has to be cleared.
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    listener->release();
    touchBegan({1, 1});
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventDispatcherTest, ASecondBeginWithTheSameIdCancelsTheFirst)
{
    addFixed("only", -1, true);
    touchBegan(0, {1, 1});
    touchBegan(0, {5, 5});
    touchCancelled(0, {5, 5});
    // The first "only cancelled" comes from the second begin, before the listener is asked about
    // the new touch. The last one answers the explicit cancel, so every claimed touch is closed
    // once.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"only began", "only cancelled", "only began", "only cancelled"}));
}

TEST_F(EventDispatcherTest, RefusesFixedPriorityZero)
{
    auto* listener = makeListener("zero", true);
    dispatcher()->addEventListenerWithFixedPriority(listener, 0);
    // Negative priorities run before the nodes and positive ones after them, so zero has no place
    // in that order. The listener is not registered at all.
    EXPECT_FALSE(dispatcher()->hasEventListener(listener));
}

TEST_F(EventDispatcherTest, BackKeyReachesKeyboardListeners)
{
    std::vector<std::string> keys;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&](KeyCode key, Event*) {
        keys.push_back(key == KeyCode::Back ? "back released" : "other released");
    };
    keyboard->onKeyPressed = [&](KeyCode key, Event*) {
        keys.push_back(key == KeyCode::Back ? "back pressed" : "other pressed");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keyboard, scene());
    // The flag selects the phase: true is a press, false a release.
    dispatcher()->dispatchKey(KeyCode::Back, true);
    dispatcher()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"back pressed", "back released"}));
}

TEST_F(EventDispatcherTest, CustomEventsByName)
{
    std::vector<std::string> heard;
    auto* listener = dispatcher()->addCustomEventListener("ping", [&](EventCustom* e) {
        // The user data is an untyped pointer handed through to the callback, so sender and
        // listener must agree on its type, here std::string, and it must stay valid during the
        // dispatch.
        heard.push_back(e->getEventName() + " " + *static_cast<std::string*>(e->getUserData()));
    });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { heard.push_back("other"); });
    std::string payload = "payload";
    dispatcher()->dispatchCustomEvent("ping", &payload);
    dispatcher()->removeEventListener(listener);
    dispatcher()->dispatchCustomEvent("ping", &payload);
    // One entry shows two things: the "other" listener ignored "ping", and the second dispatch
    // found no listener after the removal.
    EXPECT_EQ(heard, std::vector<std::string>{"ping payload"});
}

TEST_F(EventDispatcherTest, AListenerAddedToANodeTakesOnWhetherTheNodeIsPaused)
{
    struct Case
    {
        const char* name;
        // Runs on a node that is on stage, before the listener is added.
        std::function<void(Node*)> before;
        // Runs after the listener is added.
        std::function<void(Node*)> after;
        bool hears;
    };
    const auto nothing = [](Node*) {};
    const auto leave = [](Node* node) { node->removeFromParentAndCleanup(false); };
    // A listener added late must take on the present state of its node. Pausing holds it back only
    // while the node stays on stage: entering the scene again lifts the pause, so the case that
    // leaves and returns is heard without a resume().
    const Case cases[] = {
        {"running", nothing, nothing, true},
        {"paused while running", [](Node* node) { node->pause(); }, nothing, false},
        {"paused and resumed",
         [](Node* node) {
             node->pause();
             node->resume();
         },
         nothing, true},
        {"paused, then off stage, then back",
         [&](Node* node) {
             node->pause();
             leave(node);
         },
         [&](Node* node) { scene()->addChild(node); }, true},
        {"off stage, then entered", leave, [&](Node* node) { scene()->addChild(node); }, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference keeps the node valid while a case has it off the scene.
        const RefPtr<Node> node = addNode(scene());
        c.before(node.get());
        addOnNode("late", node.get(), true);
        c.after(node.get());
        journal.clear();
        touchBegan(id, {1, 1});
        touchEnded(id, {1, 1});
        // Two touches per case, each with an id of its own: the first case uses 0 and 1, the
        // second 2 and 3.
        ++id;
        const std::vector<std::string> heard{"late began", "late ended"};
        EXPECT_EQ(journal, c.hears ? heard : std::vector<std::string>{});

        // Has to end the same way in each case: a silent listener was only held back, not lost,
        // and resuming a node that already runs does not make it hear twice.
        node->resume();
        journal.clear();
        touchBegan(id, {1, 1});
        touchEnded(id, {1, 1});
        ++id;
        EXPECT_EQ(journal, heard) << "once resumed";
        // Takes the node off stage, or its listener would add a second "late began" to the next
        // case.
        node->removeFromParent();
    }
}
