/*
 * Lists achievements with their progress on a service card. init first gathers the rows into one
 * list, the game's own achievements and then the extra identifiers from the records, because the
 * card's height is set from the row count before a row is laid out. addRow then places each entry
 * by its index in that list and keeps pointers to its labels and bar in _rows.
 */
#include "popups/PopupAchievements.h"

#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/ServiceText.h"
#include "services/LeaderBoard.h"

#include <algorithm>
#include <cmath>

namespace {

// The menu's achievements button: its colour and icon head the card.
const engine::Color3B kBandTint(62, 200, 60);
constexpr const char* kIcon = "achievement_btn.png";
constexpr const char* kReachedTrophy = "trophy.png";
constexpr const char* kOpenTrophy = "white_trophy.png";
constexpr float kTrophyScale = 0.42f;
constexpr float kTrophyX = -505.0f;
constexpr float kTextLeft = PopupAchievements::kBarLeft;
constexpr float kTextRight = PopupAchievements::kBarLeft + PopupAchievements::kBarWidth;
constexpr float kNameRise = 28.0f; // the name above the row's centre, the bar below it
constexpr float kBarDrop = 42.0f;
constexpr float kBarHeight = 30.0f;
constexpr float kNameScale = 0.8f;
constexpr float kProgressScale = 0.62f;
const engine::Color3B kBarFill(123, 140, 210);

} // namespace

PopupAchievements* PopupAchievements::create(const platform::GameServiceRecords& records)
{
    return engine::createAutoreleased(new PopupAchievements(),
                                      [&](PopupAchievements& popup) { return popup.init(records); });
}

bool PopupAchievements::init(const platform::GameServiceRecords& records)
{
    std::vector<std::pair<std::string, float>> shown;
    for (const LeaderBoard::Achievement& achievement : LeaderBoard::kAchievements) {
        const auto found = records.achievements.find(achievement.id);
        // An achievement missing from the records still gets a row, at progress 0.
        shown.emplace_back(achievement.id, found == records.achievements.end() ? 0.0f : found->second);
    }
    for (const auto& [id, progress] : records.achievements) {
        // A threshold of 0 is taken as the sign of an identifier the game does not list; the rest
        // were added by the loop above.
        if (ServiceText::achievementThreshold(id) == 0) {
            shown.emplace_back(id, progress);
        }
    }
    if (!initCard(kRowHeight * static_cast<float>(shown.size()), kTitle, kIcon, kBandTint)) {
        return false;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        addRow(i, shown[i].first, shown[i].second);
    }
    return true;
}

void PopupAchievements::addRow(size_t index, const std::string& id, float progress)
{
    // Row centres count down from the top of the content: row 0 lies 85 below it, row 1 255 below.
    const float y = contentTop() - kRowHeight * (static_cast<float>(index) + 0.5f);
    const int threshold = ServiceText::achievementThreshold(id);
    Row row;
    row.id = id;
    row.done = ServiceText::isDone(progress, threshold);
    if (index % 2 == 1) {
        addBand(engine::Size(kCardWidth - 80.0f, kRowHeight - 12.0f), engine::Vec2(0.0f, y), look().stripe);
    }
    if (engine::Sprite* trophy =
            engine::Sprite::createWithSpriteFrameName(row.done ? kReachedTrophy : kOpenTrophy)) {
        trophy->setScale(kTrophyScale);
        trophy->setPosition(kTrophyX, y);
        trophy->setCascadeOpacityEnabled(true);
        if (!row.done) {
            trophy->setColor(look().track);
        }
        addChildPopup(trophy);
    }
    row.name = addText(ServiceText::achievementName(id), kNameScale, engine::Vec2(kTextLeft, y + kNameRise),
                       engine::Vec2(0.0f, 0.5f), look().text);
    // Anchored at its right edge, so the text ends at x 560, level with the bar's end, whatever
    // its length.
    row.progress = addText(row.done ? kDoneText : ServiceText::progressText(progress, threshold),
                           kProgressScale, engine::Vec2(kTextRight, y + kNameRise), engine::Vec2(1.0f, 0.5f),
                           row.done ? look().done : look().quiet);

    const float barLeft = kBarLeft;
    const float barWidth = kBarWidth;
    const float barY = y - kBarDrop;
    addBand(engine::Size(barWidth, kBarHeight), engine::Vec2(barLeft + barWidth / 2.0f, barY), look().track);
    // NaN or infinite progress counts as 0, since clamp would hand NaN back unchanged. On a row
    // not yet done, 0.5 gives a fill 490 wide centred at -420 + 245 = -175, which keeps its left
    // end on the track's.
    const float part = row.done ? 1.0f : std::clamp(std::isfinite(progress) ? progress : 0.0f, 0.0f, 1.0f);
    // A sliver narrower than the band's corners would draw them crossed: nothing until it is wider.
    if (part * barWidth >= kBarHeight) {
        // At 0.03 the fill would be 29.4 wide, less than its height of 30, so row.bar stays null;
        // at 0.04 it is 39.2 and gets drawn.
        row.bar =
            addBand(engine::Size(part * barWidth, kBarHeight),
                    engine::Vec2(barLeft + part * barWidth / 2.0f, barY), row.done ? look().done : kBarFill);
    }
    _rows.push_back(row);
}
