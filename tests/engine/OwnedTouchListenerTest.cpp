/*
 * Checks that a touch listener lives exactly as long as its holder wants: dropping, renewing or
 * resetting the holder takes the listener out of the dispatcher. Each test registers a counting
 * listener, sends simulated touches and looks at which counter moved.
 */
#include "engine/scene/OwnedTouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Touch.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;
using engine::test::EngineFixture;
using engine::test::touchBegan;
using engine::test::touchEnded;

namespace {

class OwnedTouchListenerTest : public EngineFixture
{
protected:
    EventDispatcher* dispatcher() const { return Director::getInstance()->getEventDispatcher(); }

    // A registered holder whose listener counts the touches that begin.
    void registerCounting(OwnedTouchListener& holder, int& began)
    {
        EventListenerTouchOneByOne& listener = holder.renew();
        // The counter is captured by reference, so it must outlive the registration. Returning
        // true claims the touch.
        listener.onTouchBegan = [&began](Touch*, Event*) {
            ++began;
            return true;
        };
        holder.addWithFixedPriority(dispatcher(), -1);
    }
};

TEST_F(OwnedTouchListenerTest, DroppingTheHolderUnregistersItsListener)
{
    int began = 0;
    // An optional lets the test destroy the holder midway while the counter it reports to stays in
    // scope.
    std::optional<OwnedTouchListener> holder(std::in_place);
    registerCounting(*holder, began);
    ASSERT_TRUE(holder->isRegistered());
    EXPECT_TRUE(holder->get()->isSwallowTouches());
    touchBegan({5, 5});
    touchEnded({5, 5});
    EXPECT_EQ(began, 1);

    holder.reset();
    touchBegan({5, 5});
    touchEnded({5, 5});
    EXPECT_EQ(began, 1);
}

TEST_F(OwnedTouchListenerTest, RenewReplacesTheRegisteredListenerAndResetLetsItGo)
{
    int first = 0;
    int second = 0;
    OwnedTouchListener holder;
    registerCounting(holder, first);
    EventListenerTouchOneByOne* old = holder.get();
    // Keeps the replaced listener alive so that its state and reference count can still be read
    // after the renewal.
    old->retain();
    const uint32_t heldBefore = old->getReferenceCount();
    registerCounting(holder, second);
    EXPECT_FALSE(old->isRegistered());
    // Both the holder's and the dispatcher's references to the old listener are gone.
    EXPECT_EQ(old->getReferenceCount(), heldBefore - 2u);
    old->release();

    touchBegan({5, 5});
    touchEnded({5, 5});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    holder.reset();
    EXPECT_FALSE(holder);
    EXPECT_FALSE(holder.isRegistered());
    // A second reset on an empty holder must be harmless.
    holder.reset();
}

} // namespace
