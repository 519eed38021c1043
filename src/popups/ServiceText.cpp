/*
 * Turns raw numbers, times and achievement identifiers into popup text without keeping any state.
 * Achievement lookups walk LeaderBoard's table and fall back to the identifier, or to 0, for an
 * unknown one. progressText relies on isDone, so with a threshold the points shown reach it
 * exactly when the achievement counts as done.
 */
#include "popups/ServiceText.h"

#include "services/LeaderBoard.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>

std::string ServiceText::groupedDigits(int64_t number)
{
    const bool negative = number < 0;
    // Through unsigned, so that the most negative number has a magnitude too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    std::string digits;
    int inGroup = 0;
    // Digits come out lowest first and are reversed at the end: -1500 gives 0, 0, 5, comma, 1,
    // minus. The do loop runs once for 0, so zero prints as "0".
    do {
        if (inGroup == 3) {
            digits.push_back(',');
            inGroup = 0;
        }
        digits.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++inGroup;
    } while (magnitude > 0);
    if (negative) {
        digits.push_back('-');
    }
    return std::string(digits.rbegin(), digits.rend());
}

std::string ServiceText::dateText(int64_t secondsSinceEpoch)
{
    const auto when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&when, &local) == nullptr ||
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local) == 0) {
        return std::to_string(secondsSinceEpoch);
    }
    return text;
}

std::string ServiceText::achievementName(const std::string& id)
{
    for (const LeaderBoard::Achievement& achievement : LeaderBoard::kAchievements) {
        if (id == achievement.id) {
            return achievement.name;
        }
    }
    static const std::string kPrefix = "achievement_";
    // The prefix alone is kept whole, since cutting it would leave an empty name.
    std::string name = id.compare(0, kPrefix.size(), kPrefix) == 0 && id.size() > kPrefix.size()
                           ? id.substr(kPrefix.size())
                           : id;
    std::replace(name.begin(), name.end(), '_', ' ');
    if (!name.empty()) {
        // toupper is undefined for a negative char, hence the cast to unsigned char first.
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

int ServiceText::achievementThreshold(const std::string& id)
{
    for (const LeaderBoard::Achievement& achievement : LeaderBoard::kAchievements) {
        if (id == achievement.id) {
            return achievement.threshold;
        }
    }
    return 0;
}

bool ServiceText::isDone(float progress, int threshold)
{
    if (threshold <= 0) {
        return progress >= 1.0f;
    }
    // With a threshold of 15000, 0.99997 reaches 14999.55 points and counts as done; 0.99995
    // reaches 14999.25 and does not.
    return static_cast<double>(progress) * threshold + 0.5 >= threshold;
}

std::string ServiceText::progressText(float progress, int threshold)
{
    const double shown = std::isfinite(progress) ? std::clamp(static_cast<double>(progress), 0.0, 1.0) : 0.0;
    if (threshold <= 0) {
        // Rounding down keeps 99.9% from showing as 100%; the 1e-6 lifts products such as 0.29f *
        // 100, about 28.9999992, so that they show 29%.
        return std::to_string(static_cast<int>(std::floor(shown * 100.0 + 1e-6))) + "%";
    }
    const auto points = isDone(progress, threshold) ? static_cast<int64_t>(threshold)
                                                    : static_cast<int64_t>(std::llround(shown * threshold));
    return groupedDigits(std::min<int64_t>(points, threshold)) + " / " + groupedDigits(threshold);
}
