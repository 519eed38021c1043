/*
 * Checks how notifications reach their observers: posts carry an optional boxed object, and
 * observers are registered under a target and a name. The lambdas record what they receive in
 * locals of the test, and the comparison of those records shows order, count and content. The
 * targets are plain ints whose addresses serve as identities; their values are not read. All tests
 * go through the one shared centre.
 */
#include "engine/scene/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/scene/Boxed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

NotificationCenter& centre()
{
    return *NotificationCenter::getInstance();
}

} // namespace

TEST(NotificationCenter, DeliversBoxedObjectsToEveryObserverOfTheName)
{
    // The popup registers under three names and the scene under one, so a target may watch several
    // names at once.
    int scene = 0;
    int popup = 0;
    std::vector<std::string> seen;
    centre().addObserver(
        &scene,
        [&](Ref* o) {
            // The cast is unchecked, so the poster and the observer of a name have to agree on the
            // type of the boxed object.
            seen.push_back(std::string("night ") + (static_cast<Bool*>(o)->getValue() ? "on" : "off"));
        },
        "night_changed");
    centre().addObserver(
        &popup,
        [&](Ref* o) { seen.push_back("count " + std::to_string(static_cast<Integer*>(o)->getValue())); },
        "counted");
    centre().addObserver(
        &popup,
        [&](Ref* o) {
            const auto* dict = static_cast<Dictionary*>(o);
            // A key that is absent gives a null pointer, which the lambda uses both for its
            // fallback text and for the "missing" probe.
            const std::string* category = dict->objectForKey("category");
            seen.push_back("send " + (category ? *category : "?") +
                           (dict->objectForKey("missing") ? " with extra" : ""));
        },
        "sent");
    centre().addObserver(
        &popup, [&](Ref* o) { seen.push_back(o ? "object" : "no object"); }, "bare");

    centre().postNotification("night_changed", Bool::create(true));
    centre().postNotification("counted", Integer::create(-7));
    Dictionary* event = Dictionary::create();
    event->setObject("category", "Menu");
    event->setObject("event", "Play");
    centre().postNotification("sent", event);
    centre().postNotification("bare");
    // Nobody observes this name; the post must simply add nothing to the list.
    centre().postNotification("unheard", Integer::create(1));
    EXPECT_EQ(seen, (std::vector<std::string>{"night on", "count -7", "send Menu", "no object"}));
}

TEST(NotificationCenter, RemovalAndAdditionDuringADelivery)
{
    int a = 0, b = 0, c = 0, late = 0;
    std::vector<std::string> calls;
    centre().addObserver(
        &a,
        [&](Ref*) {
            calls.push_back("a");
            centre().removeObserver(&b, "evt");
            // The lambda goes on to use its captures after this call, so the centre has to keep a
            // running callback alive even once it is unregistered.
            centre().removeAllObservers(&a); // itself, while running
            centre().addObserver(
                &late, [&](Ref*) { calls.push_back("late"); }, "evt");
        },
        "evt");
    centre().addObserver(
        &b, [&](Ref*) { calls.push_back("b"); }, "evt");
    centre().addObserver(
        &c, [&](Ref*) { calls.push_back("c"); }, "evt");

    centre().postNotification("evt");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"})) << "b removed before its turn; late waits";
    calls.clear();
    centre().postNotification("evt");
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "late"}));
    // Only c and late are left: a removed itself and b during the first post.
    EXPECT_EQ(centre().observerCount("evt"), 2u);
}

TEST(NotificationCenter, ATargetObservesANameOnceAndIsRemovedByTarget)
{
    int target = 0;
    int calls = 0;
    centre().addObserver(
        &target, [&](Ref*) { ++calls; }, "observed");
    centre().addObserver(
        &target, [&](Ref*) { ++calls; }, "observed");
    // The same target under another name counts separately. Two registrations for "observed" make
    // one, plus this one, which gives the 2 returned by removeAllObservers() below.
    centre().addObserver(
        &target, [&](Ref*) { ++calls; }, "sent");
    centre().postNotification("observed");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(centre().removeAllObservers(&target), 2);
    centre().postNotification("observed");
    centre().postNotification("sent");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, KeepsThePostedObjectAliveForTheWholePost)
{
    Integer* boxed = Integer::create(5);
    boxed->retain();
    AutoreleasePool::getInstance().drain(); // now only our reference holds it
    int first = 0, second = 0;
    int seen = 0;
    // The first observer gives up the last outside reference, so the second can read the value
    // only if the centre holds the object itself until the post is over. This release also
    // balances the retain above.
    centre().addObserver(
        &first, [&](Ref*) { boxed->release(); }, "evt");
    centre().addObserver(
        &second, [&](Ref* o) { seen = static_cast<Integer*>(o)->getValue(); }, "evt");
    centre().postNotification("evt", boxed);
    EXPECT_EQ(seen, 5);
}
