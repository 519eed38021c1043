// The leaderboard of this machine, shown by the desktop's game service: the ten best finished
// games, best first, each with its score and the date and time it ended, the row of the best
// score marked with a gold band and the trophy. A best score that no finished game holds (the
// game in progress holds it, or it is older than the list) is written under the rows as "Best so
// far"; with no finished game the card says so.
//
//   PopupManager::getInstance()->showPopup(PopupLeaderboard::create(records), PopupPriorityQueue);
//
// It shows a copy of the records handed over; closing: see PopupServiceCard.
#pragma once

#include "platform/LocalGameService.h"
#include "popups/PopupServiceCard.h"

#include <vector>

class PopupLeaderboard : public PopupServiceCard
{
public:
    static constexpr float kRowHeight = 118.0f;
    static constexpr const char* kTitle = "Best scores";
    static constexpr const char* kNoGameText = "No game finished yet";
    static constexpr const char* kBestSoFarText = "Best so far";

    [[nodiscard]] static PopupLeaderboard* create(const platform::GameServiceRecords& records);
    using PopupDefault::init;
    [[nodiscard]] bool init(const platform::GameServiceRecords& records);

    struct Row
    {
        engine::Label* rank = nullptr; // nullptr on the best score's row, which shows the trophy
        engine::Label* score = nullptr;
        engine::Label* date = nullptr;
        bool best = false;
    };
    const std::vector<Row>& getRows() const { return _rows; }
    // "No game finished yet", or nullptr.
    engine::Label* getEmptyLabel() const { return _emptyLabel; }
    // "Best so far  12,340", or nullptr when a row holds the best.
    engine::Label* getBestSoFarLabel() const { return _bestSoFarLabel; }

protected:
    PopupLeaderboard() = default;

private:
    void addRow(size_t index, const platform::FinishedGame& game, bool best);

    std::vector<Row> _rows;
    engine::Label* _emptyLabel = nullptr;
    engine::Label* _bestSoFarLabel = nullptr;
};
