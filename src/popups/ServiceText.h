// How the game service popups write numbers and times: "12,340", "7,500 / 15,000",
// "2027-01-02 14:03" in local time, the readable name of an achievement. Plain functions, so
// that they can be checked without nodes.
#pragma once

#include <cstdint>
#include <string>

struct ServiceText
{
    // Digits in groups of three: 1234567 -> "1,234,567", -1500 -> "-1,500".
    static std::string groupedDigits(int64_t number);
    // Local time, to the minute; the seconds number itself for a time the calendar cannot show.
    static std::string dateText(int64_t secondsSinceEpoch);
    // The name the game gives the achievement, else one made of the identifier
    // ("achievement_night_owl" -> "Night owl").
    static std::string achievementName(const std::string& id);
    // The threshold of the game's achievement, or 0 for one the game does not know.
    static int achievementThreshold(const std::string& id);
    // Progress (best score / threshold, unclamped) as points reached of the threshold,
    // "7,500 / 15,000", at most the threshold; "45%" without a threshold.
    static std::string progressText(float progress, int threshold);
    // Done from a progress of 1 on (the score reached the threshold); the half point that float
    // division may lose is allowed for.
    static bool isDone(float progress, int threshold);
};
