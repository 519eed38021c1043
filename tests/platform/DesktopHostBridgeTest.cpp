#include "platform/DesktopHostBridge.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::DesktopHostBridge;
using platform::HostValue;

class DesktopHostBridgeTest : public ::testing::Test
{
protected:
    using Line = engine::test::LogCapture::Line;

    std::optional<HostValue> call(DesktopHostBridge& bridge, const char* method, const char* signature,
                                  const std::vector<HostValue>& args = {})
    {
        return bridge.callStatic(platform::kHostActivityClass, method, signature, args);
    }
    bool query(DesktopHostBridge& bridge, const char* method)
    {
        const std::optional<HostValue> result = call(bridge, method, "()Z");
        return result && std::get<bool>(*result);
    }
    static void step(float seconds) { engine::Director::getInstance()->step(seconds); }

    // The bridge's own log lines, in order.
    std::vector<Line> hostLines() const
    {
        std::vector<Line> lines;
        for (const Line& line : _log.lines()) {
            if (line.tag == "host") {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Index of the first host line at or after `from` that starts with `prefix`, or npos.
    size_t findLine(const std::string& prefix, size_t from = 0) const
    {
        const std::vector<Line> lines = hostLines();
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].message.rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return std::string::npos;
    }

    engine::test::TempDataDir _data;
    engine::test::LogCapture _log{engine::log::Level::Debug};
};

TEST_F(DesktopHostBridgeTest, HasNoBannerHoweverLongItIsAskedFor)
{
    DesktopHostBridge bridge;
    EXPECT_FALSE(query(bridge, "isBannerRecivedAndShow"));
    call(bridge, "showBannerAdmob", "()V");
    call(bridge, "sendNewRequestBannerAdmob", "()V");
    for (int second = 0; second < 10; ++second) {
        step(1.0f);
        EXPECT_FALSE(query(bridge, "isBannerRecivedAndShow")) << "after " << second + 1 << " s";
    }
    EXPECT_NE(findLine("showBannerAdmob(): no banner on the desktop"), std::string::npos);
}

TEST_F(DesktopHostBridgeTest, RewardedVideoIsLoadedAndRewardsThePlayerAfterItsDelay)
{
    int rewards = 0;
    DesktopHostBridge bridge({[&] { ++rewards; }, {}});
    EXPECT_TRUE(query(bridge, "isRewardVideoLoaded"));
    ASSERT_TRUE(call(bridge, "showRewardedVideo", "()V"));
    call(bridge, "showRewardedVideo", "()V"); // pressed again while it plays: still one reward
    step(DesktopHostBridge::kRewardDelaySeconds - 0.5f);
    EXPECT_EQ(rewards, 0);
    step(1.0f);
    EXPECT_EQ(rewards, 1);
    step(10.0f);
    EXPECT_EQ(rewards, 1);

    call(bridge, "showRewardedVideo", "()V");
    step(DesktopHostBridge::kRewardDelaySeconds + 0.1f);
    EXPECT_EQ(rewards, 2) << "each video watched rewards once";
}

TEST_F(DesktopHostBridgeTest, DestroyedBridgeLeavesNoPendingCallbacks)
{
    int rewards = 0;
    int closed = 0;
    {
        DesktopHostBridge bridge({[&] { ++rewards; }, [&] { ++closed; }});
        call(bridge, "showRewardedVideo", "()V");
        call(bridge, "shareFB", "(Ljava/lang/String;)V", {std::string("text")});
    }
    step(10.0f);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closed, 0);
}

TEST_F(DesktopHostBridgeTest, AdRequestsAreLoggedInTheOrderTheGameMadeThem)
{
    DesktopHostBridge bridge;
    EXPECT_TRUE(query(bridge, "isAdmobFullLoaded"));
    call(bridge, "showBannerAdmob", "()V");
    call(bridge, "showInterstitialAdmob", "()V");
    call(bridge, "showRewardedVideo", "()V");
    call(bridge, "moveBannerToTop", "()V");
    call(bridge, "hideBanner", "()V");
    step(DesktopHostBridge::kRewardDelaySeconds + 1.0f);

    std::vector<std::string> requests;
    for (const Line& line : hostLines()) {
        if (line.level == engine::log::Level::Info && line.message.find("()") != std::string::npos) {
            requests.push_back(line.message.substr(0, line.message.find("()") + 2));
        }
    }
    const std::vector<std::string> expected = {"showBannerAdmob()", "showInterstitialAdmob()",
                                               "showRewardedVideo()", "moveBannerToTop()", "hideBanner()"};
    EXPECT_EQ(requests, expected);
    const size_t interstitial = findLine("showInterstitialAdmob()");
    ASSERT_NE(interstitial, std::string::npos);
    EXPECT_NE(hostLines()[interstitial].message.find("full-screen ad"), std::string::npos);
    EXPECT_NE(findLine("the rewarded video finished", interstitial), std::string::npos);
    EXPECT_NE(findLine("isAdmobFullLoaded() -> true"), std::string::npos)
        << "queries are logged at debug level";
}

TEST_F(DesktopHostBridgeTest, LeaderboardAndAchievementsPersistInTheWritableDirectory)
{
    {
        DesktopHostBridge bridge;
        for (const int32_t score : {120, 80, 300, 299}) {
            call(bridge, "submitScore", "(I)V", {score});
        }
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), 0.3f});
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), 0.1f});
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_gods_level"), 1.5f});
        EXPECT_EQ(bridge.getBestScore(), 300);
    }
    const std::string path = _data.file(DesktopHostBridge::kFileName);
    ASSERT_TRUE(engine::FileUtils::getInstance()->isFileExist(path));

    DesktopHostBridge reopened;
    EXPECT_EQ(reopened.getBestScore(), 300);
    EXPECT_FLOAT_EQ(reopened.getAchievementProgress("achievement_nice_player"), 0.3f)
        << "progress never goes back";
    EXPECT_FLOAT_EQ(reopened.getAchievementProgress("achievement_gods_level"), 1.5f);
    EXPECT_FLOAT_EQ(reopened.getAchievementProgress("achievement_king_of_kings"), 0.0f);
    call(reopened, "showLeaderboards", "()V");
    EXPECT_NE(findLine("showLeaderboards(): would open the leaderboard, best score 300"), std::string::npos);
}

TEST_F(DesktopHostBridgeTest, ReportsThatChangeNoProgressWriteNothing)
{
    // The menu reports every achievement at each visit, at 0 on a first launch: no file then.
    const std::string path = _data.file(DesktopHostBridge::kFileName);
    DesktopHostBridge bridge;
    for (const float progress : {0.0f, -1.0f}) {
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), progress});
    }
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path));
    call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
         {std::string("achievement_nice_player"), 0.5f});
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path));
    EXPECT_FLOAT_EQ(DesktopHostBridge().getAchievementProgress("achievement_nice_player"), 0.5f);
}

TEST_F(DesktopHostBridgeTest, DamagedLeaderboardFileIsKeptAsideAndStartsEmpty)
{
    const std::string path = _data.file(DesktopHostBridge::kFileName);
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("<plist><dict><key>bestSc", path));

    DesktopHostBridge bridge;
    EXPECT_EQ(bridge.getBestScore(), 0);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path + ".bad"));
    const std::vector<Line> lines = hostLines();
    const auto warning = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
        return line.level == engine::log::Level::Warning && line.message.find("damaged") != std::string::npos;
    });
    EXPECT_NE(warning, lines.end());

    call(bridge, "submitScore", "(I)V", {int32_t{42}});
    EXPECT_EQ(DesktopHostBridge().getBestScore(), 42);
}

TEST_F(DesktopHostBridgeTest, AnswersOnlyTheHostMethodsItKnows)
{
    DesktopHostBridge bridge;
    const std::optional<HostValue> rate = call(bridge, "getScreenRateGame", "()F");
    ASSERT_TRUE(rate);
    EXPECT_FLOAT_EQ(std::get<float>(*rate), 1.0f);
    EXPECT_TRUE(call(bridge, "trackEventJNI", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                     {std::string("MenuScene"), std::string("Play Game"), std::string("Play Game")}));

    struct Case
    {
        const char* why;
        const char* className;
        const char* method;
        const char* signature;
        std::vector<HostValue> args;
    };
    const std::vector<Case> unknown = {
        {"another class", "com/vexel/game/CallCPlus", "showBannerAdmob", "()V", {}},
        {"an unknown method", platform::kHostActivityClass, "showNativeAd", "()V", {}},
        {"a known method under another signature",
         platform::kHostActivityClass,
         "getScreenRateGame",
         "()Z",
         {}},
        {"a missing argument", platform::kHostActivityClass, "submitScore", "(I)V", {}},
        {"an argument of the wrong type",
         platform::kHostActivityClass,
         "shareFB",
         "(Ljava/lang/String;)V",
         {int32_t{1}}},
    };
    for (const Case& c : unknown) {
        EXPECT_FALSE(bridge.callStatic(c.className, c.method, c.signature, c.args)) << c.why;
    }
}

TEST_F(DesktopHostBridgeTest, RateAndShareLogWhatTheHostWouldOpen)
{
    DesktopHostBridge bridge;
    call(bridge, "rateGame", "()V");
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {std::string("I scored 1200 in Vexel")});
    EXPECT_NE(findLine("rateGame(): would open the game's page in the store"), std::string::npos);
    EXPECT_NE(findLine("shareFB(\"I scored 1200 in Vexel\"): would open the share sheet"), std::string::npos);
}

TEST_F(DesktopHostBridgeTest, ASharedPictureIsKeptUnderANewNameAndTheSheetClosesOnTheNextFrame)
{
    int closed = 0;
    DesktopHostBridge bridge({{}, [&] { ++closed; }});
    const std::string picture = _data.file("savefile1.png");
    const auto write = [&](const std::string& bytes) { std::ofstream(picture, std::ios::binary) << bytes; };
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string shared = _data.file(DesktopHostBridge::kSharedDirectory);

    write("first picture");
    ASSERT_TRUE(call(bridge, "shareFB", "(Ljava/lang/String;)V", {picture}));
    EXPECT_EQ(read(shared + "vexel-1.png"), "first picture");
    EXPECT_NE(findLine("shareFB: the picture is kept at " + shared + "vexel-1.png"), std::string::npos);
    EXPECT_EQ(closed, 0) << "the sheet answers later, not inside the game's call";
    step(1.0f / 60.0f);
    EXPECT_EQ(closed, 1);

    // The next share keeps the first picture; a text is logged, and its sheet closes too.
    write("second picture");
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {picture});
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {std::string("a text")});
    step(1.0f / 60.0f);
    EXPECT_EQ(read(shared + "vexel-1.png"), "first picture");
    EXPECT_EQ(read(shared + "vexel-2.png"), "second picture");
    EXPECT_EQ(closed, 2) << "two shares within a frame close one sheet";
    step(1.0f);
    EXPECT_EQ(closed, 2);

    // Where the folder cannot be made, the picture is not kept (one error line), and the sheet
    // still closes: the game must not wait for a picture that never comes.
    std::filesystem::remove_all(shared);
    std::ofstream(shared.substr(0, shared.size() - 1)) << "a file in the way";
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {picture});
    step(1.0f / 60.0f);
    EXPECT_EQ(closed, 3);
    const std::vector<Line> lines = hostLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Line& line) {
        return line.level == engine::log::Level::Error && line.message.find("not kept") != std::string::npos;
    }));
}

TEST_F(DesktopHostBridgeTest, KeepingTheScreenOnIsAnsweredAndLogged)
{
    DesktopHostBridge bridge;
    EXPECT_TRUE(call(bridge, "keepScreenOn", "(Z)V", {true}));
    EXPECT_NE(findLine("keepScreenOn(true)"), std::string::npos);
}

} // namespace
