/*
 * Exercises the scene node: its transforms and bounding boxes, drawing order, cascading opacity
 * and colour, lifecycle steps, parenting rules, child lookups and the pausing of scheduled work.
 * Two small node subclasses append lines to a journal owned by the test, and the checks compare
 * that journal with the order in which the steps must come. Their destructors write to the journal
 * as well, so it has to outlive the nodes that point at it. Tests that need a running scene take
 * it from the fixture and advance it frame by frame; the others work on detached nodes.
 */
#include "engine/scene/Node.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::stepFrames;

namespace {

// GoogleTest does not let TEST and TEST_F share one suite name, so the tests that need the running
// scene get this fixture under a name other than Node.
class NodeOnStage : public EngineFixture
{
};

// Compares each axis within 0.001, since rotation goes through floating-point sines and cosines.
// The label tells apart several calls made under one trace.
void expectNear(const Vec2& actual, const Vec2& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// A node that writes its name into a shared journal when drawn and at each lifecycle step.
class JournalNode : public Node
{
public:
    // The new node belongs to the autorelease pool, so the returned bare pointer stays usable only
    // until the pool drains, unless a parent or a retain holds the node by then.
    static JournalNode* create(std::string name, std::vector<std::string>* journal)
    {
        auto* node = new JournalNode(std::move(name), journal);
        node->autorelease();
        return node;
    }
    // A derived destructor body runs before the base class lets go of the children. A parent that
    // takes its last child reference with it is therefore journaled ahead of that child.
    ~JournalNode() override { _journal->push_back("destroyed:" + _label); }

    void draw(DrawList*, const AffineTransform& nodeToWorld) override
    {
        _journal->push_back(_label);
        lastWorld = nodeToWorld;
    }
    // Journaled before the base step, which then enters or exits the children.
    void onEnter() override
    {
        _journal->push_back("enter:" + _label);
        Node::onEnter();
    }
    void onExit() override
    {
        _journal->push_back("exit:" + _label);
        Node::onExit();
    }
    void cleanup() override
    {
        // Here the base step comes first, the reverse of enter and exit, so the line marks a
        // clean-up that has already been done.
        Node::cleanup();
        _journal->push_back("cleanup:" + _label);
    }

    // Written only by draw(), so it means something only after a visit that really reached this
    // node.
    AffineTransform lastWorld;

private:
    JournalNode(std::string name, std::vector<std::string>* journal)
        : _label(std::move(name)), _journal(journal)
    {
    }
    std::string _label;
    // Borrowed, not owned. It is used as late as the destructor, so the vector must still exist
    // when the last reference to the node goes.
    std::vector<std::string>* _journal;
};

struct TransformCase
{
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX;
    float scaleY;
    float rotation;
    // The axis-aligned box in the parent's space, after scale and rotation about the anchor. For a
    // 100 by 50 node anchored at its middle and placed at (100, 100), the origin is (100 - 50, 100
    // - 25) = (50, 75).
    Rect expectedBox;
};

// Rotation is in degrees, clockwise when positive, and applies after the scale. In "scaled then
// turned back", 10 by 30 first becomes 20 by 30; the turn of -90 then sends (x, y) to (-y, x), so
// x covers -30 to 0 and y covers 0 to 20.
const TransformCase kTransformCases[] = {
    {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20, 100, 50}},
    {"anchored in the middle", {100, 100}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {50, 75, 100, 50}},
    {"scaled unevenly", {0, 0}, {0.5f, 0.5f}, {100, 50}, 2, 0.5f, 0, {-100, -12.5f, 200, 25}},
    {"quarter turn swaps width and height", {0, 0}, {0.5f, 0.5f}, {100, 50}, 1, 1, 90, {-25, -50, 50, 100}},
    // Clockwise with y up: the right edge swings down below the origin.
    {"quarter turn about the corner", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, {0, -100, 50, 100}},
    {"scaled then turned back", {0, 0}, {0, 0}, {10, 30}, 2, 1, -90, {-30, 0, 30, 20}},
    {"half turn about the far corner", {5, 5}, {1, 1}, {10, 10}, 1, 1, 180, {5, 5, 10, 10}},
    {"eighth turn", {0, 0}, {0.5f, 0.5f}, {100, 100}, 1, 1, 45, {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
};

} // namespace

TEST(Node, BoundingBoxesAndRoundTripsOfTransformedNodes)
{
    for (const TransformCase& c : kTransformCases) {
        SCOPED_TRACE(c.name);
        Node* node = Node::create();
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);

        const Rect box = node->getBoundingBox();
        EXPECT_NEAR(box.origin.x, c.expectedBox.origin.x, 1e-3f);
        EXPECT_NEAR(box.origin.y, c.expectedBox.origin.y, 1e-3f);
        EXPECT_NEAR(box.size.width, c.expectedBox.size.width, 1e-3f);
        EXPECT_NEAR(box.size.height, c.expectedBox.size.height, 1e-3f);

        // The anchor point always lands on the position.
        expectNear(node->convertToWorldSpace(node->getAnchorPointInPoints()), c.position, "anchor");
        // The last point lies left of the content, because conversion must work for points outside
        // the node as well. Converting there and back checks the inverse without needing an
        // expected world position.
        for (const Vec2 local : {Vec2(0, 0), Vec2(c.size.width, 0), Vec2(3, 7), Vec2(-12.5f, 40)}) {
            expectNear(node->convertToNodeSpace(node->convertToWorldSpace(local)), local, "round trip");
        }
    }
}

TEST(Node, NestedTransformsComposeFromTheRoot)
{
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2.0f);
    parent->setRotation(90);
    Node* child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize({4, 4});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    parent->addChild(child);

    // Child (2, 2) is its anchor, at (10, 0) in the parent; scaled by 2 and turned clockwise it
    // lands 20 below the parent's position.
    expectNear(child->convertToWorldSpace({2, 2}), {200, 80}, "anchor in the world");
    expectNear(child->convertToNodeSpace({200, 80}), {2, 2}, "back");
    // Checks two routes to the same point. Child (4, 2) is 2 right of the anchor, so it is (12, 0)
    // in the parent; going out to the world and back into the parent has to give that too.
    const Vec2 world = child->convertToWorldSpace({4, 2});
    expectNear(parent->convertToNodeSpace(world), child->getNodeToParentTransform().apply({4, 2}),
               "via parent");
}

TEST(Node, DrawsInLocalZOrderWithInsertionOrderBreakingTies)
{
    std::vector<std::string> journal;
    JournalNode* root = JournalNode::create("root", &journal);
    root->setPosition(100, 0);
    JournalNode* a = JournalNode::create("a", &journal);
    root->addChild(a, 0);
    // Children below zero are drawn before the root itself, and the others after it. The children
    // are added out of z-order so that insertion order alone cannot produce the expected list.
    root->addChild(JournalNode::create("b", &journal), -1);
    JournalNode* c = JournalNode::create("c", &journal);
    root->addChild(c, 1);
    root->addChild(JournalNode::create("d", &journal), 0);
    root->addChild(JournalNode::create("e", &journal), -1);
    JournalNode* hidden = JournalNode::create("hidden", &journal);
    hidden->setVisible(false);
    // The hidden node has a child of its own to show that invisibility cuts off the whole branch:
    // neither name may turn up in the journal.
    hidden->addChild(JournalNode::create("under-hidden", &journal));
    root->addChild(hidden, 0);
    c->setPosition(10, 5);

    root->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "e", "root", "a", "d", "c"}));
    // The root's x of 100 plus the child's 10 gives 110, which shows that the visit hands each
    // node its accumulated transform and not just its local one.
    EXPECT_FLOAT_EQ(c->lastWorld.tx, 110.0f);
    EXPECT_FLOAT_EQ(c->lastWorld.ty, 5.0f);

    // A child moved to an occupied z-order goes behind the ones already there.
    journal.clear();
    a->setLocalZOrder(1);
    root->visit(nullptr, AffineTransform::identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"b", "e", "root", "d", "c", "a"}));
    AutoreleasePool::getInstance().drain(); // the nodes go while their journal is still here
}

TEST(Node, OpacityAndColourCascadeToChildren)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    // Cascading is switched on before the child is attached, so addChild() itself has to bring the
    // parent's opacity down to the child.
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(child);

    EXPECT_EQ(child->getDisplayedOpacity(), 64); // 128 * 128 / 255
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
    // Turning the flag on must refresh the existing children at once: the grandchild's own 255
    // times the child's displayed 64, over 255, is 64.
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);
    parent->setOpacity(0);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 0);
    // With the parent's cascade off, the child falls back to its own 128 although the parent is
    // still fully transparent.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getOpacity(), 128) << "the own value never changes";

    parent->setColor(Color3B(255, 128, 0));
    parent->setCascadeColorEnabled(true);
    // Colour multiplies per channel like opacity: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128,
    // and 0 stays 0.
    child->setColor(Color3B(128, 255, 255));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 128, 0));
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255)) << "no parent, own colour";
}

TEST_F(NodeOnStage, LifecycleFollowsTheStage)
{
    std::vector<std::string> journal;
    JournalNode* parent = JournalNode::create("parent", &journal);
    JournalNode* child = JournalNode::create("child", &journal);
    parent->addChild(child);
    EXPECT_TRUE(journal.empty()) << "nothing enters off stage";

    scene()->addChild(parent);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter:parent", "enter:child"}));
    EXPECT_TRUE(child->isRunning());

    journal.clear();
    JournalNode* late = JournalNode::create("late", &journal);
    parent->addChild(late);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter:late"})) << "added to a running parent";

    stepFrames(1); // the autorelease pool lets go of everything made so far
    journal.clear();
    // Our own reference keeps the child alive through the removal. That allows its parent and
    // reference count to be read afterwards, and puts the moment of destruction under the test's
    // control.
    child->retain();
    parent->removeChild(child, true);
    EXPECT_EQ(journal, (std::vector<std::string>{"exit:child", "cleanup:child"}));
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1u) << "the parent let go";
    child->release();
    EXPECT_EQ(journal.back(), "destroyed:child");

    journal.clear();
    // Removal without clean-up leaves no cleanup lines. The scene held the last reference to the
    // parent, so the parent is destroyed as well, and "late" goes after it as the parent's
    // references are let go.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"exit:parent", "exit:late", "destroyed:parent", "destroyed:late"}));
}

TEST(Node, RefusesASecondParentAndCycles)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(b);
    // A node that already has a parent stays where it is; the second addChild() is refused and
    // does not move it.
    c->addChild(b);
    EXPECT_EQ(b->getParent(), a);
    // Here a is already the parent of b, so accepting it as a child would close a loop that no
    // walk of the tree could leave.
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    b->addChild(b);
    EXPECT_TRUE(b->getChildren().empty());
}

TEST(Node, FindsChildrenByTagAndName)
{
    Node* parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    // The arguments after the child are the z-order and then the tag; the check on
    // getLocalZOrder() below makes sure the two are not swapped.
    parent->addChild(tagged, 3, 999);
    parent->addChild(named, 0, std::string("main"));
    EXPECT_EQ(parent->getChildByTag(999), tagged);
    EXPECT_EQ(tagged->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByName("main"), named);
    EXPECT_EQ(parent->getChildByTag(5), nullptr);
    parent->removeChildByTag(999);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(NodeOnStage, ScheduledCallsAndActionsWaitWhileOffStage)
{
    Node* node = Node::create();
    // The node spends time without a parent while frames run and the pool drains, so the test
    // needs a reference of its own until the release at the end.
    node->retain();
    int calls = 0;
    // An interval of zero means once per frame, which is why the call count can be compared
    // directly with the number of frames stepped on stage.
    node->schedule([&](float) { ++calls; }, 0.0f, "tick");
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    stepFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(node->getPositionX(), 0.0f);

    scene()->addChild(node);
    stepFrames(30);
    EXPECT_EQ(calls, 30);
    // Thirty frames cover half of the one-second move, so 30 of the 60 units. The ten frames
    // stepped off stage must not have used up any of that time.
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);

    // Without clean-up the call and the action are only paused. Once the node is back on stage,
    // the remaining 30 frames finish the move at 60.
    node->removeFromParentAndCleanup(false);
    stepFrames(10);
    EXPECT_EQ(calls, 30) << "paused again off stage";
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);

    scene()->addChild(node);
    stepFrames(30);
    EXPECT_EQ(calls, 60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);

    node->removeFromParent(); // with clean-up
    scene()->addChild(node);
    stepFrames(5);
    EXPECT_EQ(calls, 60) << "clean-up stops them for good";
    EXPECT_FALSE(node->isScheduled("tick"));
    node->release();
}

namespace {

enum class Step
{
    Enter,
    EnterFinished,
    ExitStarting,
    Exit,
    Cleanup,
};

// Gives the journal word for a step. RemovingNode writes it and the test searches for it, so the
// two cannot drift apart.
const char* stepName(Step step)
{
    switch (step) {
    case Step::Enter:
        return "enter";
    case Step::EnterFinished:
        return "entered";
    case Step::ExitStarting:
        return "exit starting";
    case Step::Exit:
        return "exit";
    case Step::Cleanup:
        return "cleanup";
    }
    return "?";
}

// Journals every lifecycle step; at `actOn` it removes `toRemove` (a sibling or itself) from its
// parent, once, after the base step has run.
class RemovingNode : public Node
{
public:
    static RemovingNode* create(std::string label, std::vector<std::string>* journal)
    {
        auto* node = new RemovingNode(std::move(label), journal);
        node->autorelease();
        return node;
    }
    ~RemovingNode() override { _journal->push_back(_label + " destroyed"); }

    void onEnter() override
    {
        Node::onEnter();
        after(Step::Enter);
    }
    void onEnterTransitionDidFinish() override
    {
        Node::onEnterTransitionDidFinish();
        after(Step::EnterFinished);
    }
    void onExitTransitionDidStart() override
    {
        Node::onExitTransitionDidStart();
        after(Step::ExitStarting);
    }
    void onExit() override
    {
        Node::onExit();
        after(Step::Exit);
    }
    void cleanup() override
    {
        Node::cleanup();
        after(Step::Cleanup);
    }

    Step actOn = Step::Enter;
    // Borrowed and not retained, as a reference held here would keep the node alive and hide the
    // very case under test.
    Node* toRemove = nullptr;

private:
    RemovingNode(std::string label, std::vector<std::string>* journal)
        : _label(std::move(label)), _journal(journal)
    {
    }
    // The line is journaled before the removal, so it comes ahead of the lines the removal itself
    // causes.
    void after(Step step)
    {
        _journal->push_back(_label + " " + stepName(step));
        if (step == actOn && toRemove && toRemove->getParent()) {
            Node* node = toRemove;
            // Cleared before the call because removal runs lifecycle steps that can lead back into
            // this method. Nothing reads a member after removeFromParent(), which matters when the
            // node removes itself.
            toRemove = nullptr;
            node->removeFromParent();
        }
    }

    std::string _label;
    std::vector<std::string>* _journal;
};

} // namespace

// The removed node is held by nothing but its parent, so a walk that kept a bare pointer to it
// would touch freed memory (the address sanitizer build reports it).
TEST_F(NodeOnStage, NodesRemovedDuringALifecycleStepAreNeitherCalledNorUsedAfterwards)
{
    enum class Trigger
    {
        ParentJoinsTheStage,
        ParentLeavesTheStage,
        ParentRemovesFirst,
    };
    struct Case
    {
        const char* name;
        Step step;
        bool firstRemovesItself;
        Trigger trigger;
        // How often the removed node hears `step`: only from its own removal, never from the walk.
        int removedHearsStep;
    };
    // The expected count is 0 for the entering steps, as the sibling leaves before its turn comes.
    // It is 1 for the leaving steps, since its own removal runs them; a walk that called it again
    // would make 2.
    const Case cases[] = {
        {"sibling removed while entering", Step::Enter, false, Trigger::ParentJoinsTheStage, 0},
        {"sibling removed when the entry finishes", Step::EnterFinished, false, Trigger::ParentJoinsTheStage,
         0},
        {"sibling removed when the exit starts", Step::ExitStarting, false, Trigger::ParentLeavesTheStage, 1},
        {"sibling removed while exiting", Step::Exit, false, Trigger::ParentLeavesTheStage, 1},
        {"sibling removed while cleaning up", Step::Cleanup, false, Trigger::ParentLeavesTheStage, 1},
        {"child that leaves from its own exit", Step::Exit, true, Trigger::ParentRemovesFirst, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> journal;
        // Declared after the journal, so it is let go first at the end of each round, while the
        // destructors of its children still have a journal to write to.
        const RefPtr<Node> parent = Node::create();
        RemovingNode* first = RemovingNode::create("first", &journal);
        RemovingNode* second = RemovingNode::create("second", &journal);
        parent->addChild(first);
        parent->addChild(second);
        first->actOn = c.step;
        first->toRemove = c.firstRemovesItself ? first : second;
        const std::string removed = c.firstRemovesItself ? "first" : "second";
        // In the joining cases the parent enters later, as the trigger; in the others it must
        // already be running before it can leave or lose a child.
        if (c.trigger != Trigger::ParentJoinsTheStage) {
            scene()->addChild(parent.get());
        }
        stepFrames(1); // the autorelease pool lets go: only the parent holds its children now
        journal.clear();

        switch (c.trigger) {
        case Trigger::ParentJoinsTheStage:
            scene()->addChild(parent.get());
            break;
        case Trigger::ParentLeavesTheStage:
            parent->removeFromParent();
            break;
        case Trigger::ParentRemovesFirst:
            parent->removeChild(first);
            break;
        }

        EXPECT_EQ(std::count(journal.begin(), journal.end(), removed + " " + stepName(c.step)),
                  c.removedHearsStep);
        const auto destroyed = std::find(journal.begin(), journal.end(), removed + " destroyed");
        // Stops the test if the removed node was not destroyed, because the loop below starts one
        // past this line and could not start from end().
        ASSERT_NE(destroyed, journal.end());
        for (auto line = destroyed + 1; line != journal.end(); ++line) {
            // rfind() with position 0 can match only at the very start of the line, so this is a
            // test for the prefix.
            EXPECT_NE(line->rfind(removed + " ", 0), 0u) << "after it was destroyed: " << *line;
        }
        Node* survivor = c.firstRemovesItself ? static_cast<Node*>(second) : static_cast<Node*>(first);
        EXPECT_EQ(parent->getChildren(), std::vector<Node*>{survivor});
        // Drops the scene's reference to the parent in the joining cases. Without this the nodes
        // would live on after this round's journal.
        scene()->removeAllChildren();
    }
}
