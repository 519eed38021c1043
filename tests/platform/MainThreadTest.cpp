// Entry points called off the game's main thread are reported once each, and still act.
#include "platform/MainThread.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MainThread, AnEntryPointCalledFromAnotherThreadIsReportedOnceAndTheMainThreadNever)
{
    // Makes the thread running the test the main one, which the first expectation below depends
    // on.
    platform::setMainThread();
    engine::test::LogCapture logs(engine::log::Level::Warning);
    EXPECT_FALSE(platform::warnIfOffMainThread("CallCPlus.isGameOver"));

    // Written by the other thread and read here only after join(), so a plain bool is enough.
    bool offMain = false;
    std::thread other([&] {
        // Three rounds of two names make six off-thread calls, yet only two log lines are expected
        // below.
        for (int call = 0; call < 3; ++call) {
            offMain = platform::warnIfOffMainThread("CallCPlus.isGameOver");
            platform::warnIfOffMainThread("CallCPlus.getTimeTick");
        }
        EXPECT_FALSE(platform::isOnMainThread());
    });
    other.join();

    EXPECT_TRUE(offMain) << "every off-thread call is told apart, not only the first";
    EXPECT_TRUE(platform::isOnMainThread());
    EXPECT_FALSE(platform::warnIfOffMainThread("CallCPlus.getTimeTick"));
    const std::vector<std::string> lines = logs.messages(engine::log::Level::Warning, "host");
    ASSERT_EQ(lines.size(), 2u) << "one line per entry point";
    EXPECT_NE(lines[0].find("CallCPlus.isGameOver"), std::string::npos);
    EXPECT_NE(lines[1].find("CallCPlus.getTimeTick"), std::string::npos);
}

TEST(MainThread, TheThreadThatSetsItBecomesTheMainThread)
{
    std::thread launcher([] { platform::setMainThread(); });
    launcher.join();
    engine::test::LogCapture logs(engine::log::Level::Warning);
    // The first test does not use this name, so its single report cannot have been spent there.
    EXPECT_TRUE(platform::warnIfOffMainThread("CallCPlus.bannerRecieved"));
    EXPECT_EQ(logs.lines().size(), 1u);
    // Takes the role back for this thread; otherwise later tests in the same process would run
    // with a finished thread as the main one.
    platform::setMainThread();
    EXPECT_FALSE(platform::warnIfOffMainThread("CallCPlus.bannerRecieved"));
}

} // namespace
