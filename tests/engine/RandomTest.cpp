/*
 * Checks the two random sources: a Mersenne Twister generator behind the shuffles and range draws,
 * and a replaceable C source that wraps rand. The first is compared with fixed numbers and
 * permutations, so a change in how many draws a shuffle takes shows up as a failure. Both keep
 * their state between calls, so the order of draws matters within a test.
 */
#include "engine/base/Random.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

using namespace engine;

TEST(Random, Mt19937FromTheDefaultSeedMatchesTheStandard)
{
    std::mt19937 reference;
    reference.discard(9999);
    EXPECT_EQ(reference(), 4123659995u); // the value the C++ standard gives for the 10000th draw

    // The game's shuffle generator is that same default-seeded generator.
    EXPECT_EQ(random::shuffleGenerator()(), 3499211612u);
}

TEST(Random, ShufflesRepeatFromLaunchToLaunch)
{
    // Forward Fisher-Yates with our own rejection sampling: the same on every standard library.
    const std::vector<std::vector<int>> expected = {
        {2, 7, 3, 8, 0, 4, 5, 6, 1},
        {6, 4, 8, 2, 1, 7, 3, 5, 0},
        {6, 5, 3, 7, 8, 0, 4, 1, 2},
    };
    // The generator is not reseeded between rounds, so the same starting list gives a different
    // permutation each time, and the three must be checked in this order.
    for (const auto& permutation : expected) {
        std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8};
        random::shuffle(items);
        EXPECT_EQ(items, permutation);
    }
}

TEST(Random, UniformDrawStaysInItsRangeAndReachesEveryValue)
{
    std::set<uint32_t> seen;
    for (int i = 0; i < 300; ++i) {
        const uint32_t value = random::uniformShuffleDraw(3, 5);
        ASSERT_GE(value, 3u);
        ASSERT_LE(value, 5u);
        seen.insert(value);
    }
    // Both bounds are included, so 3, 4 and 5 must all turn up.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(random::uniformShuffleDraw(7, 7), 7u);

    engine::test::LogCapture capture(log::Level::Error);
    // A reversed range logs an error and returns its lower argument.
    EXPECT_EQ(random::uniformShuffleDraw(9, 2), 9u);
    EXPECT_TRUE(capture.contains("random", "empty range"));
}

TEST(Random, CGeneratorWrapsRandAndCanBeReplaced)
{
    random::seedC(1);
    const int first = random::nextC();
    const int second = random::nextC();
    // Both draws were stored before this line because nextC and rand share one state; reseeding
    // replays the same sequence.
    std::srand(1);
    EXPECT_EQ(first, std::rand());
    EXPECT_EQ(second, std::rand());

    std::vector<int> script{4, 8, 15};
    size_t next = 0;
    random::setCSource([&] { return script[next++ % script.size()]; });
    EXPECT_EQ(random::nextC(), 4);
    EXPECT_EQ(random::nextC(), 8);
    // The lambda refers to this test's locals, so it must be removed before they go out of scope.
    // A null source brings rand back.
    random::setCSource(nullptr);
    random::seedC(1);
    EXPECT_EQ(random::nextC(), first);
}
