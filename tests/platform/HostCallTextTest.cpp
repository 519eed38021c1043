/*
 * Checks how a host call is written out as text: the name, then the arguments in parentheses,
 * separated by commas.
 */
#include "platform/HostCallText.h"

#include <gtest/gtest.h>

namespace {

using platform::HostValue;

TEST(HostCallText, ShowsEachArgumentAsTheHostGetsIt)
{
    EXPECT_EQ(platform::formatHostCall("showBannerAdmob", {}), "showBannerAdmob()");
    EXPECT_EQ(platform::formatHostCall("reportAchievement", {std::string("achievement_nice_player"), 7.5f}),
              "reportAchievement(\"achievement_nice_player\", 7.5)");
    // Numbers carry no type mark, so an int32_t and an int64_t differ only in their digits.
    EXPECT_EQ(platform::formatHostCall("f", {true, int32_t{-3}, int64_t{1700000000123}, 0.1f}),
              "f(true, -3, 1700000000123, 0.1)");
    // A shared text cannot break the log line or fake a closing quote.
    EXPECT_EQ(platform::formatHostValue(std::string("say \"hi\"\\\nbye")), "\"say \\\"hi\\\"\\\\\\nbye\"");
    EXPECT_EQ(platform::formatHostValue(HostValue{}), "void");
}

} // namespace
