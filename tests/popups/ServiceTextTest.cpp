#include "popups/ServiceText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

TEST(ServiceText, NumbersComeInGroupsOfThree)
{
    const std::vector<std::pair<int64_t, std::string>> cases = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {7500, "7,500"},
        {200000, "200,000"},
        {1234567, "1,234,567"},
        {-1500, "-1,500"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(ServiceText::groupedDigits(number), text) << number;
    }
}

TEST(ServiceText, ProgressIsPointsOfTheThresholdAndDoneFromTheThresholdOn)
{
    struct Case
    {
        float progress;
        int threshold;
        const char* text;
        bool done;
    };
    const std::vector<Case> cases = {
        {0.0f, 1000, "0 / 1,000", false},
        {0.5f, 15000, "7,500 / 15,000", false},
        {7500.0f / 200000.0f, 200000, "7,500 / 200,000", false},
        {4999.0f / 5000.0f, 5000, "4,999 / 5,000", false},
        {1.0f, 5000, "5,000 / 5,000", true},
        {7.5f, 1000, "1,000 / 1,000", true},
        {25000.0f / 25000.0f, 25000, "25,000 / 25,000", true},
        {-1.0f, 1000, "0 / 1,000", false},
        {std::numeric_limits<float>::quiet_NaN(), 1000, "0 / 1,000", false},
        {0.456f, 0, "45%", false},
        {2.0f, 0, "100%", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ServiceText::progressText(c.progress, c.threshold), c.text) << c.progress;
        EXPECT_EQ(ServiceText::isDone(c.progress, c.threshold), c.done) << c.progress;
    }
}

TEST(ServiceText, AchievementsReadByTheirNamesAndDatesInLocalTime)
{
    EXPECT_EQ(ServiceText::achievementName("achievement_Vexel_idol"), "Vexel Idol");
    EXPECT_EQ(ServiceText::achievementThreshold("achievement_Vexel_idol"), 15000);
    EXPECT_EQ(ServiceText::achievementName("achievement_night_owl"), "Night owl");
    EXPECT_EQ(ServiceText::achievementThreshold("achievement_night_owl"), 0);
    EXPECT_EQ(ServiceText::achievementName("speedy"), "Speedy");

    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(ServiceText::dateText(1798898602), "2027-01-02 14:03");
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    EXPECT_EQ(ServiceText::dateText(1798898602), "2027-01-02 15:03");
    ::unsetenv("TZ");
    ::tzset();
}

} // namespace
