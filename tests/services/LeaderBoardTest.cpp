// Score submission, the service screens, and achievement progress from the best score.
#include "services/LeaderBoard.h"

#include "engine/io/UserDefault.h"
#include "services/FireBaseUitlity.h"
#include "services/GameCenter.h"
#include "storage/GameData.h"
#include "storage/UserData.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::test::RecordingHostBridge;

namespace {

// Drives LeaderBoard against a recording host bridge and checks the score, screen and achievement
// calls that reach the host. Achievement progress is worked out from the best score kept in
// GameData's user data, so a test stores a score, empties the recording and only then calls
// updateAchievement(). Recorded achievement calls are turned into id and progress pairs in the
// order they were made, which lets them be compared with a table by index. The login and setup
// services at the end must leave the recording empty.
struct Report
{
    std::string id;
    float progress;
};

// Arguments are read with at() and std::get, which throw on a missing argument or another type, so
// a wrong call fails the test and is not misread. The signature check is a non-fatal EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::vector<Report> reports(const RecordingHostBridge& host)
{
    std::vector<Report> found;
    for (const auto& call : host.callsTo("reportAchievement")) {
        EXPECT_EQ(call.signature, "(Ljava/lang/String;F)V");
        found.push_back({std::get<std::string>(call.args.at(0)), std::get<float>(call.args.at(1))});
    }
    return found;
}

class LeaderBoardTest : public ::testing::Test
{
protected:
    engine::test::TempDataDir _data;
    RecordingHostBridge& _host = RecordingHostBridge::install();
};

} // namespace

TEST_F(LeaderBoardTest, ProgressIsTheBestScoreOverEachThresholdInTableOrderUnclamped)
{
    struct Case
    {
        int best;
        std::vector<float> progress; // in table order
    };
    // The thresholds follow from the rows: 7500 / 7.5 = 1000, then 5000, 15000, 20000, 25000,
    // 50000 and 200000. Progress is a ratio where 1.0 means reached, and it goes on past that:
    // 200000 over 1000 gives 200.
    const std::vector<Case> cases = {
        {0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {7500, {7.5f, 1.5f, 0.5f, 0.375f, 0.3f, 0.15f, 0.0375f}},
        {200000, {200.0f, 40.0f, 200000.0f / 15000.0f, 10.0f, 8.0f, 4.0f, 1.0f}},
    };
    const std::vector<std::string> ids = {"achievement_nice_player",    "achievement_good_player",
                                          "achievement_Vexel_idol",     "achievement_king_of_tiles",
                                          "achievement_king_of_blocks", "achievement_king_of_kings",
                                          "achievement_gods_level"};
    for (const Case& c : cases) {
        GameData::getInstance()->getUserData()->scynHightScore(c.best);
        // Storing the score comes first, so that whatever it may have recorded is dropped here.
        _host.clear();
        LeaderBoard::updateAchievement();
        const std::vector<Report> sent = reports(_host);
        // Has to be fatal, since the loop below indexes sent by the length of ids.
        ASSERT_EQ(sent.size(), ids.size()) << "best " << c.best;
        for (size_t i = 0; i < ids.size(); ++i) {
            EXPECT_EQ(sent[i].id, ids[i]);
            EXPECT_FLOAT_EQ(sent[i].progress, c.progress[i]) << ids[i] << " at best " << c.best;
        }
    }
    EXPECT_TRUE(GameData::getInstance()->isHandleAchievement());
}

TEST_F(LeaderBoardTest, WithoutReportAchievementTheFlagIsSetAndTheBestScoreStillChecked)
{
    _host.setMissing("reportAchievement");
    GameData::getInstance()->getUserData()->setScore(600);
    // An edited best score: the read inside updateAchievement refuses it and submits 0.
    GameData::getInstance()->getUserData()->scynHightScore(600);
    // Overwrites one stored part of the best score with text that no longer fits the 600 saved
    // above.
    engine::UserDefault::getInstance()->setStringForKey(UserData::kKeyHighScoreAddend, "garbage");
    _host.clear();

    LeaderBoard::updateAchievement();
    EXPECT_TRUE(GameData::getInstance()->isHandleAchievement());
    // The recording was emptied after the score was stored, so this one submission comes from
    // updateAchievement() itself.
    ASSERT_EQ(_host.callsTo("submitScore").size(), 1u);
    EXPECT_EQ(std::get<int32_t>(_host.callsTo("submitScore")[0].args.at(0)), 0);
}

TEST_F(LeaderBoardTest, ScoreAndScreenRequestsUseTheHostSignatures)
{
    LeaderBoard::sendScore(4321);
    LeaderBoard::showLeaderBoard();
    LeaderBoard::showAchievement();
    // Four requests are made but three are recorded, which also keeps the indexes below in request
    // order.
    LeaderBoard::reportAchievement(nullptr, 1.0f);
    ASSERT_EQ(_host.calls().size(), 3u) << "a null achievement id is not sent";
    EXPECT_EQ(_host.calls()[0].method, "submitScore");
    EXPECT_EQ(_host.calls()[0].signature, "(I)V");
    EXPECT_EQ(std::get<int32_t>(_host.calls()[0].args.at(0)), 4321);
    EXPECT_EQ(_host.calls()[1].method, "showLeaderboards");
    EXPECT_EQ(_host.calls()[1].signature, "()V");
    EXPECT_EQ(_host.calls()[2].method, "showAchievement");
    EXPECT_EQ(_host.calls()[2].signature, "()V");
}

TEST_F(LeaderBoardTest, HostReportOfTheLastSubmissionIsKept)
{
    // The flag is static and starts out true, before the host has reported anything. Ending on
    // true leaves it as it was found.
    EXPECT_TRUE(LeaderBoard::mIsSentSuccess);
    LeaderBoard::sentScoreSuccess(false);
    EXPECT_FALSE(LeaderBoard::mIsSentSuccess);
    LeaderBoard::sentScoreSuccess(true);
    EXPECT_TRUE(LeaderBoard::mIsSentSuccess);
}

TEST_F(LeaderBoardTest, PlaceholderServicesAskNothingOfTheHost)
{
    EXPECT_FALSE(GameCenter::isLogin());
    GameCenter::login();
    GameCenter::getPlayerInfo();
    GameCenter::logout();
    EXPECT_FALSE(GameCenter::isLogin());
    EXPECT_EQ(FireBaseUitlity::getInstance(), FireBaseUitlity::getInstance());
    FireBaseUitlity::getInstance()->setup();
    // Covers the calls above as a whole: one request to the host from login, player info, logout
    // or setup would show here.
    EXPECT_TRUE(_host.calls().empty());
}
