/*
 * Checks that log lines are filtered by level, formatted and written to standard error, and that
 * the clock can be replaced. LogCapture keeps level, tag and message apart for comparison, while
 * one test reads the real error stream. The log level and the clock source are shared by the whole
 * process, so the order of the calls that set and use them matters.
 */
#include "engine/Log.h"
#include "engine/Clock.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace engine;
using engine::test::LogCapture;

TEST(Log, FormatsTagsAndDropsLinesBelowTheLevel)
{
    LogCapture capture(log::Level::Info);
    log::debug("ads", "hhh findMaxClickToServer %i ", 3);
    log::info("settings", "loaded %s", "store");
    log::error("atlas", "missing frame %s", "x.png");
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Info);
    EXPECT_EQ(capture.lines()[0].tag, "settings");
    EXPECT_EQ(capture.lines()[0].message, "loaded store");
    EXPECT_EQ(capture.lines()[1].level, log::Level::Error);

    log::setLevel(log::Level::Debug);
    // The same call that was dropped at level Info now gets through.
    log::debug("ads", "hhh findMaxClickToServer %i ", 3);
    EXPECT_EQ(capture.lines().back().message, "hhh findMaxClickToServer 3 ");

    // The closing mark shows that a long line is not cut short.
    const std::string longText(2000, 'x');
    log::warn("long", "%s!", longText.c_str());
    EXPECT_EQ(capture.lines().back().message, longText + "!");
}

TEST(Log, WritesTaggedLinesToStandardError)
{
    log::setLevel(log::Level::Debug);
    testing::internal::CaptureStderr();
    log::warn("settings", "store file damaged: %s", "moved aside");
    log::debug("main", "hhh %i", 1);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "[W] settings: store file damaged: moved aside\n[D] main: hhh 1\n");
}

TEST(Log, LevelComesFromTheEnvironment)
{
    // Read once, at the first use of the log in this process.
    setenv("VEXEL_LOG_LEVEL", "error", 1);
    EXPECT_EQ(log::getLevel(), log::Level::Error);
}

TEST(Clock, CanBeReplacedAndRestored)
{
    Clock::setSource([] { return int64_t{1700000000123}; });
    // The seconds drop the remaining 123 milliseconds.
    EXPECT_EQ(Clock::nowMilliseconds(), 1700000000123);
    EXPECT_EQ(Clock::nowSeconds(), 1700000000);
    Clock::setSource(nullptr);
    EXPECT_GT(Clock::nowSeconds(), 1600000000) << "the system clock again";
}
