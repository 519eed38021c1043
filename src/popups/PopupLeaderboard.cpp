/*
 * Turns a set of game records into the lines of a card. The height of the card depends on the
 * number of lines, so init() settles which lines are needed before it builds the card, and then
 * places them downwards from contentTop(). The labels it makes stay reachable for callers through
 * the row list and two pointers that are null when their line is absent.
 */
#include "popups/PopupLeaderboard.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "popups/ServiceText.h"

namespace {

// The menu's leaderboard button: its colour and icon head the card.
const engine::Color3B kBandTint(125, 142, 212);
constexpr const char* kIcon = "leader_board_btn.png";
constexpr const char* kTrophy = "trophy.png";
constexpr float kTrophyScale = 0.36f;
constexpr float kRowInset = 40.0f; // rows' bands from the card's edges
constexpr float kRankX = -500.0f; // centre of the rank column
constexpr float kScoreRight = 40.0f;
constexpr float kDateRight = 560.0f;
constexpr float kScoreScale = 0.95f;
constexpr float kQuietScale = 0.7f;

} // namespace

PopupLeaderboard* PopupLeaderboard::create(const platform::GameServiceRecords& records)
{
    return engine::createAutoreleased(new PopupLeaderboard(),
                                      [&](PopupLeaderboard& popup) { return popup.init(records); });
}

bool PopupLeaderboard::init(const platform::GameServiceRecords& records)
{
    const std::vector<platform::FinishedGame>& games = records.topScores;
    // Looking at the first game is enough because the list comes best first. With scores 900 and
    // 700 and a best of 900, the first row holds the best; with a best of 1200 no row does, and it
    // gets a line of its own.
    const bool bestInRows = !games.empty() && games.front().score >= records.bestScore;
    const bool bestBelow = !bestInRows && records.bestScore > 0;
    // An empty list still takes one line, for the "no game" text. Two games plus a best score
    // below them make 3 lines, 354 units high; no games and a best of 0 make 1 line, 118 units.
    const size_t lines = std::max<size_t>(games.size(), 1) + (bestBelow ? 1 : 0);
    if (!initCard(kRowHeight * static_cast<float>(lines), kTitle, kIcon, kBandTint)) {
        return false;
    }
    for (size_t i = 0; i < games.size(); ++i) {
        // Equal best scores: the one reached first holds the mark.
        addRow(i, games[i], bestInRows && i == 0);
    }
    const float lineY = contentTop() - kRowHeight / 2.0f;
    if (games.empty()) {
        _emptyLabel = addText(kNoGameText, kQuietScale, engine::Vec2(0.0f, lineY), engine::Vec2(0.5f, 0.5f),
                              look().quiet);
    }
    if (bestBelow) {
        // The centre of the line after the rows, or after the "no game" text: with two games it is
        // 236 units below the centre of the first line.
        const float y = lineY - kRowHeight * static_cast<float>(std::max<size_t>(games.size(), 1));
        _bestSoFarLabel =
            addText(std::string(kBestSoFarText) + "  " + ServiceText::groupedDigits(records.bestScore),
                    kQuietScale, engine::Vec2(0.0f, y), engine::Vec2(0.5f, 0.5f), look().text);
    }
    return true;
}

void PopupLeaderboard::addRow(size_t index, const platform::FinishedGame& game, bool best)
{
    // The half step gives the centre of the row: 59 units below the content top for index 0, 177
    // for index 1.
    const float y = contentTop() - kRowHeight * (static_cast<float>(index) + 0.5f);
    // The band is 10 units lower than the row, which leaves a gap between neighbouring bands.
    const engine::Size band(kCardWidth - 2.0f * kRowInset, kRowHeight - 10.0f);
    if (best) {
        addBand(band, engine::Vec2(0.0f, y), look().highlight);
    } else if (index % 2 == 1) {
        addBand(band, engine::Vec2(0.0f, y), look().stripe);
    }
    Row row;
    row.best = best;
    if (best) {
        // If the trophy frame cannot be had, the row is still added, without a mark in the rank
        // column; row.rank stays null either way.
        if (engine::Sprite* trophy = engine::Sprite::createWithSpriteFrameName(kTrophy)) {
            trophy->setScale(kTrophyScale);
            trophy->setPosition(kRankX, y);
            trophy->setCascadeOpacityEnabled(true);
            addChildPopup(trophy);
        }
    } else {
        row.rank = addText(std::to_string(index + 1), kQuietScale, engine::Vec2(kRankX, y),
                           engine::Vec2(0.5f, 0.5f), look().quiet);
    }
    row.score = addText(ServiceText::groupedDigits(game.score), kScoreScale, engine::Vec2(kScoreRight, y),
                        engine::Vec2(1.0f, 0.5f), look().text);
    row.date = addText(ServiceText::dateText(game.finishedAt), kQuietScale, engine::Vec2(kDateRight, y),
                       engine::Vec2(1.0f, 0.5f), best ? look().text : look().quiet);
    _rows.push_back(row);
}
