// The rasteriser thread count chosen for a window on software GL, and the user's own count
// standing over it.
#include "engine/backends/SoftwareGlThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(SoftwareGlThreads, OneThreadPerStartedMillionPixelsAtLeastOneAtMostTheCores)
{
    struct Case
    {
        int width;
        int height;
        unsigned cores;
        int threads;
    };
    const Case cases[] = {
        {340, 470, 15, 1}, // a small window: one thread
        {1000, 1000, 15, 1}, // one per started million
        {1000, 1001, 15, 2}, // a pixel more: two
        {768, 1152, 15, 1}, // the desktop's default window
        {1920, 1080, 15, 3}, // a full-screen one
        {1536, 2304, 2, 2}, // never more than the cores
        {1536, 2304, 0, 1}, // an unknown core count counts as one
        {-5, 100, 15, 1}, // nonsense sizes get the least
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::softwareGl::threadsFor(c.width, c.height, c.cores), c.threads)
            << c.width << "x" << c.height << " on " << c.cores << " cores";
    }
}

// Puts LP_NUM_THREADS back as it was when the test ends.
class SavedThreadCount
{
public:
    SavedThreadCount()
    {
        if (const char* value = std::getenv("LP_NUM_THREADS")) {
            _saved = value;
        }
    }
    ~SavedThreadCount()
    {
        if (_saved) {
            setenv("LP_NUM_THREADS", _saved->c_str(), 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
    }

private:
    std::optional<std::string> _saved;
};

TEST(SoftwareGlThreads, SetsTheCountOnlyWhereTheUserHasNot)
{
    const SavedThreadCount saved;
    unsetenv("LP_NUM_THREADS");
    EXPECT_TRUE(engine::softwareGl::limitThreadsForWindow(340, 470));
    ASSERT_NE(std::getenv("LP_NUM_THREADS"), nullptr);
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "1");

    setenv("LP_NUM_THREADS", "7", 1);
    EXPECT_FALSE(engine::softwareGl::limitThreadsForWindow(340, 470));
    EXPECT_STREQ(std::getenv("LP_NUM_THREADS"), "7");
}

} // namespace
