// Which run of arrivals a continue frees, from the draw alone.
#include "gameplay/ContinueRun.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A draw for which (draw / 2^31) * n, in single precision, has the whole part s.
int drawFor(int s, int n)
{
    return static_cast<int>((static_cast<double>(s) + 0.5) / n * 2147483648.0);
}

TEST(ContinueRun, HalfTheBoardAsOneRunThatEndsBeforeTheDrawOrStartsAtIt)
{
    struct Case
    {
        const char* name;
        int tiles;
        int draw;
        ArrivalRun run;
    };
    const Case cases[] = {
        {"s = 5 of 7: the run ends just before s", 7, drawFor(5, 7), {2, 3}},
        {"s = 4 of 7: still room for half before it", 7, drawFor(4, 7), {1, 3}},
        {"s = 3 of 7: no room before it, so it starts there", 7, drawFor(3, 7), {3, 3}},
        {"s = 0 of 7", 7, 0, {0, 3}},
        // The largest draw rounds up to the count in single precision: the last three.
        {"s = 7 of 7", 7, std::numeric_limits<int>::max(), {4, 3}},
        {"100 tiles, s = 50", 100, drawFor(50, 100), {50, 50}},
        {"100 tiles, s = 51", 100, drawFor(51, 100), {1, 50}},
        {"a board of 1 tile frees none", 1, drawFor(0, 1), {0, 0}},
        {"an empty board frees none", 0, 12345, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ArrivalRun run = ContinueRun::choose(c.tiles, c.draw);
        EXPECT_EQ(run, c.run);
        EXPECT_LE(run.first + run.count, c.tiles);
    }
}

} // namespace
