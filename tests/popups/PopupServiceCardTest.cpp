// The desktop's game service popups: what the leaderboard and the achievements show from the
// records handed over, and how they close (their button, a touch on the dimming, the back key
// asked twice), each leaving the screen 0.15 s later.
#include "PopupFixture.h"

#include "engine/scene/Label.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupAchievements.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupManager.h"
#include "services/LeaderBoard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace popups::test {
namespace {

class PopupServiceCardTest : public PopupTest
{
protected:
    // Dates are written in local time, so the zone is set to UTC to make the expected strings the
    // same on every machine. tzset makes the C library take up the changed variable.
    void SetUp() override
    {
        PopupTest::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override
    {
        ::unsetenv("TZ");
        ::tzset();
        PopupTest::TearDown();
    }
    // Returns the concrete type, so callers can reach getRows without a cast. It uses EXPECT
    // because the ASSERT macros return without a value and so need a void function. The 0.2 s
    // covers the opening animation.
    template <typename Popup> Popup* show(Popup* popup)
    {
        EXPECT_NE(popup, nullptr);
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
        stepSeconds(0.2f);
        return popup;
    }
    // A missing label reads as "(none)", so the test reports a mismatch and does not crash.
    static std::string text(const engine::Label* label)
    {
        return label != nullptr ? label->getString() : "(none)";
    }
};

TEST_F(PopupServiceCardTest, TheLeaderboardShowsEachGamesScoreAndDateWithTheBestMarked)
{
    platform::GameServiceRecords records;
    // The third value is in seconds since 1970. 1798898602 is 14:03:22 UTC, and 398 s later gives
    // 14:10. The zero checks that the epoch itself is written as a date like any other.
    records.topScores = {{4, 12340, 1798898602}, {2, 12340, 1798899000}, {7, 980, 0}};
    records.bestScore = 12340;
    auto* popup = show(PopupLeaderboard::create(records));
    ASSERT_EQ(popup->getRows().size(), 3u);
    const auto& rows = popup->getRows();
    EXPECT_EQ(text(rows[0].score), "12,340");
    EXPECT_EQ(text(rows[0].date), "2027-01-02 14:03");
    EXPECT_TRUE(rows[0].best);
    EXPECT_EQ(rows[0].rank, nullptr) << "the trophy stands in the best row's place";
    EXPECT_FALSE(rows[1].best) << "an equal score reached later is not the best";
    EXPECT_EQ(text(rows[1].rank), "2");
    EXPECT_EQ(text(rows[1].date), "2027-01-02 14:10");
    EXPECT_EQ(text(rows[2].score), "980");
    EXPECT_EQ(text(rows[2].date), "1970-01-01 00:00");
    EXPECT_EQ(popup->getEmptyLabel(), nullptr);
    // The first row already holds the best of 12,340, so there is no separate line for it.
    EXPECT_EQ(popup->getBestSoFarLabel(), nullptr);
    EXPECT_EQ(text(popup->getTitleLabel()), PopupLeaderboard::kTitle);
}

TEST_F(PopupServiceCardTest, ABestThatNoFinishedGameHoldsIsWrittenUnderTheRows)
{
    // An empty `bestSoFar` means that the label must not exist at all. In the last case the best
    // of 1,250 is above the only listed score of 300, so no row may be marked and the line appears
    // under the rows.
    struct Case
    {
        const char* what;
        std::vector<platform::FinishedGame> games;
        int best;
        bool empty;
        std::string bestSoFar;
    };
    const std::vector<Case> cases = {
        {"no game yet, no best", {}, 0, true, ""},
        {"no game yet, a best from before the list", {}, 5000, true, "Best so far  5,000"},
        {"the game in progress beat the list", {{1, 300, 10}}, 1250, false, "Best so far  1,250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::GameServiceRecords records;
        records.topScores = c.games;
        records.bestScore = c.best;
        auto* popup = show(PopupLeaderboard::create(records));
        EXPECT_EQ(popup->getEmptyLabel() != nullptr, c.empty);
        // The text is compared only where the label is expected; in the other cases both sides are
        // empty strings.
        EXPECT_EQ(c.empty ? text(popup->getEmptyLabel()) : "", c.empty ? PopupLeaderboard::kNoGameText : "");
        EXPECT_EQ(popup->getBestSoFarLabel() == nullptr ? "" : text(popup->getBestSoFarLabel()), c.bestSoFar);
        for (const PopupLeaderboard::Row& row : popup->getRows()) {
            EXPECT_FALSE(row.best);
        }
        // Without this the next case's popup would wait in the queue behind this one.
        PopupManager::getInstance()->cancelAll(false);
    }
}

TEST_F(PopupServiceCardTest, TheAchievementsShowEveryOneWithItsNameItsProgressAndWhetherItIsDone)
{
    platform::GameServiceRecords records;
    // Each value is the fraction of the threshold reached: 0.5 of 15,000 and 0.15 of 50,000 both
    // read as 7,500. Values of 1 and above count as done.
    records.achievements = {
        {"achievement_nice_player", 7.5f}, {"achievement_good_player", 1.0f},
        {"achievement_Vexel_idol", 0.5f},  {"achievement_king_of_kings", 0.15f},
        {"achievement_night_owl", 0.456f}, // one the game does not know
    };
    auto* popup = show(PopupAchievements::create(records));
    const auto& rows = popup->getRows();
    // One row for each achievement the game knows, reported or not, plus one for the unknown id,
    // which comes last. It stops the test here if rows are missing, before they are indexed.
    ASSERT_EQ(rows.size(), LeaderBoard::kAchievements.size() + 1);
    struct Expected
    {
        const char* name;
        const char* progress;
        bool done;
    };
    // The unknown achievement has no threshold to count towards, so it shows a percentage, cut and
    // not rounded: 0.456 gives 45%.
    const std::vector<Expected> expected = {
        {"Nice Player", "Done", true},           {"Good Player", "Done", true},
        {"Vexel Idol", "7,500 / 15,000", false}, {"King of Tiles", "0 / 20,000", false}, // never reported
        {"King of Blocks", "0 / 25,000", false}, {"King of Kings", "7,500 / 50,000", false},
        {"Gods Level", "0 / 200,000", false},    {"Night owl", "45%", false},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(text(rows[i].name), expected[i].name);
        EXPECT_EQ(text(rows[i].progress), expected[i].progress);
        EXPECT_EQ(rows[i].done, expected[i].done);
    }
    ASSERT_NE(rows[0].bar, nullptr);
    EXPECT_FLOAT_EQ(rows[0].bar->getContentSize().width, PopupAchievements::kBarWidth)
        << "full, not 7.5 times";
    ASSERT_NE(rows[2].bar, nullptr);
    EXPECT_FLOAT_EQ(rows[2].bar->getContentSize().width, PopupAchievements::kBarWidth / 2.0f);
    // With no progress there is no bar node at all, so code using `bar` has to allow for null.
    EXPECT_EQ(rows[3].bar, nullptr);
}

TEST_F(PopupServiceCardTest, ClosesByItsButtonByATouchOnTheDimmingAndByTheBackKeyAskedTwice)
{
    // Each way is run on both popups, since closing is expected to behave alike for everything
    // built on PopupServiceCard.
    const std::vector<std::pair<const char*, std::function<void(PopupServiceCard*)>>> ways = {
        {"its button", [this](PopupServiceCard* popup) { tapNode(popup->getCloseButton()); }},
        {"a touch on the dimming", [](PopupServiceCard*) { engine::test::tap(engine::Vec2(20.0f, 20.0f)); }},
        {"the back key, asked twice",
         [](PopupServiceCard* popup) {
             popup->closePopupAnimation();
             // The second request arrives while the first animation is running and must not
             // disturb it: the popup still has to be gone within 0.2 s.
             popup->closePopupAnimation();
         }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        for (const bool leaderboard : {true, false}) {
            // The cast gives both branches a common type; the two popup pointers would not convert
            // to each other. Empty records are enough here, as a card opens without any.
            PopupServiceCard* popup = leaderboard
                                          ? static_cast<PopupServiceCard*>(show(PopupLeaderboard::create({})))
                                          : show(PopupAchievements::create({}));
            ASSERT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup);
            close(popup);
            // The two steps bracket the 0.15 s animation: at 0.1 s the popup is still current, at
            // 0.2 s it is gone.
            stepSeconds(0.1f);
            EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup) << "its close animation runs";
            stepSeconds(0.1f);
            EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
        }
    }
    // A touch on the card itself closes nothing.
    auto* popup = show(PopupLeaderboard::create({}));
    engine::test::tap(engine::Vec2(768.0f, 1152.0f));
    // Twice the length of the close animation, so a close wrongly started by the tap would have
    // finished by now.
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup);
}

} // namespace
} // namespace popups::test
