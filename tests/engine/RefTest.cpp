/*
 * Checks how createAutoreleased treats a new object: with no init, or one that succeeds, it lands
 * in the autorelease pool, and with one that fails it is destroyed and null comes back. Probe
 * counts its destructions through a pointer to the test's own counter, so the results can be read
 * after the objects are gone.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Probe : public Ref
{
public:
    explicit Probe(int* destroyed) : _destroyed(destroyed) {}
    ~Probe() override { ++*_destroyed; }
    bool init(bool ok) { return ok; }

private:
    int* _destroyed;
};

} // namespace

TEST(CreateAutoreleased, HandsASuccessfulObjectToThePoolAndDestroysAFailedOne)
{
    int destroyed = 0;
    AutoreleasePool& pool = AutoreleasePool::getInstance();
    Probe* made = createAutoreleased(new Probe(&destroyed), &Probe::init, true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pool.contains(made));
    // The single reference is the pool's, so draining is enough to destroy the object.
    EXPECT_EQ(made->getReferenceCount(), 1u);

    EXPECT_EQ(createAutoreleased(new Probe(&destroyed), [](Probe& p) { return p.init(false); }), nullptr);
    EXPECT_EQ(destroyed, 1) << "a failed init leaves nothing behind";

    Probe* plain = createAutoreleased(new Probe(&destroyed));
    EXPECT_TRUE(pool.contains(plain));
    pool.drain();
    // One failed probe, plus the two the pool was holding.
    EXPECT_EQ(destroyed, 3);
}
