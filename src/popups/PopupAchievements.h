// The achievements as the desktop's game service holds them: every achievement the game has
// (LeaderBoard::kAchievements, in its order) and any other identifier the game reported, each
// with its readable name, a bar and its progress in points ("7,500 / 15,000"), or "Done" with a
// gold trophy once reached (a grey one until then).
//
//   PopupManager::getInstance()->showPopup(PopupAchievements::create(records), PopupPriorityQueue);
//
// It shows a copy of the records handed over; closing: see PopupServiceCard.
#pragma once

#include "platform/LocalGameService.h"
#include "popups/PopupServiceCard.h"

#include <string>
#include <vector>

class PopupAchievements : public PopupServiceCard
{
public:
    static constexpr float kRowHeight = 170.0f;
    static constexpr float kBarLeft = -420.0f; // names and bars start here, in the card's coordinates
    static constexpr float kBarWidth = 980.0f;
    static constexpr const char* kTitle = "Achievements";
    static constexpr const char* kDoneText = "Done";

    [[nodiscard]] static PopupAchievements* create(const platform::GameServiceRecords& records);
    using PopupDefault::init;
    [[nodiscard]] bool init(const platform::GameServiceRecords& records);

    struct Row
    {
        std::string id;
        engine::Label* name = nullptr;
        engine::Label* progress = nullptr; // "7,500 / 15,000", or "Done"
        engine::Node* bar = nullptr; // the filled part, kBarWidth wide when done; nullptr when empty
        bool done = false;
    };
    const std::vector<Row>& getRows() const { return _rows; }

protected:
    PopupAchievements() = default;

private:
    void addRow(size_t index, const std::string& id, float progress);

    std::vector<Row> _rows;
};
