/*
 * Drives DesktopHostBridge through callStatic, the entry that takes a class name, a method name
 * and a signature, and checks its answers, callbacks, log lines and the files it leaves behind.
 * Delayed callbacks come out of Director steps and picture copies run on the task pool, so a test
 * has to step, or wait and then step, before it looks at the result. The base fixture gives each
 * test its own data directory and log capture. The share fixture adds a home folder, a fixed clock
 * and a picture to copy.
 */
#include "platform/DesktopHostBridge.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::DesktopHostBridge;
using platform::HostValue;

// Each test body builds its bridges as locals, so they are destroyed before the fixture's members.
// Whatever a bridge still writes or logs while it is destroyed finds the directory and the capture
// in place.
class DesktopHostBridgeTest : public ::testing::Test
{
protected:
    using Line = engine::test::LogCapture::Line;

    // An empty result means the bridge did not answer the call at all. A known "()V" method still
    // gives an engaged optional, which is why tests can assert on calls that return nothing.
    std::optional<HostValue> call(DesktopHostBridge& bridge, const char* method, const char* signature,
                                  const std::vector<HostValue>& args = {})
    {
        return bridge.callStatic(platform::kHostActivityClass, method, signature, args);
    }
    // An unanswered query reads as false, just like a real false answer, so EXPECT_FALSE through
    // this helper does not prove that the method is known. An answer holding another type makes
    // std::get throw and fails the test.
    bool query(DesktopHostBridge& bridge, const char* method)
    {
        const std::optional<HostValue> result = call(bridge, method, "()Z");
        return result && std::get<bool>(*result);
    }
    // Passes game time by hand, so a delay of several seconds costs the test no real waiting.
    static void step(float seconds) { engine::Director::getInstance()->step(seconds); }
    // The callbacks not named here keep their defaults. A caller passes {} for one it does not
    // want to listen to.
    static DesktopHostBridge::Callbacks callbacks(DesktopHostBridge::Callback reward,
                                                  DesktopHostBridge::Callback shareClosed)
    {
        DesktopHostBridge::Callbacks made;
        made.rewardForUser = std::move(reward);
        made.shareClosed = std::move(shareClosed);
        return made;
    }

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
        // The index counts host lines only: it fits hostLines() but not _log.lines(), where lines
        // with other tags sit in between.
        const std::vector<Line> lines = hostLines();
        for (size_t i = from; i < lines.size(); ++i) {
            // With a start position of 0, rfind can match only at the very beginning, so this is a
            // prefix test that does not search the rest of the message.
            if (lines[i].message.rfind(prefix, 0) == 0) {
                return i;
            }
        }
        return std::string::npos;
    }

    // Declared before _log, so the directory exists before capturing starts and is removed after
    // it ends.
    engine::test::TempDataDir _data;
    // Debug is needed because answers to queries are logged at that level. A capture from Info
    // upwards would miss "isAdmobFullLoaded() -> true".
    engine::test::LogCapture _log{engine::log::Level::Debug};
};

TEST_F(DesktopHostBridgeTest, HasNoBannerHoweverLongItIsAskedFor)
{
    DesktopHostBridge bridge;
    EXPECT_FALSE(query(bridge, "isBannerRecivedAndShow"));
    call(bridge, "showBannerAdmob", "()V");
    call(bridge, "sendNewRequestBannerAdmob", "()V");
    // Asking after every second, and not once at the end, also catches a banner that shows up for
    // a while and goes away again.
    for (int second = 0; second < 10; ++second) {
        step(1.0f);
        EXPECT_FALSE(query(bridge, "isBannerRecivedAndShow")) << "after " << second + 1 << " s";
    }
    EXPECT_NE(findLine("showBannerAdmob(): no banner on the desktop"), std::string::npos);
}

// The three steps put the checks half a second before the delay ends, half a second after it, and
// ten seconds later still. The last one would expose a second reward queued by the second press.
TEST_F(DesktopHostBridgeTest, RewardedVideoIsLoadedAndRewardsThePlayerAfterItsDelay)
{
    int rewards = 0;
    DesktopHostBridge bridge(callbacks([&] { ++rewards; }, {}));
    EXPECT_TRUE(query(bridge, "isRewardVideoLoaded"));
    ASSERT_TRUE(call(bridge, "showRewardedVideo", "()V"));
    call(bridge, "showRewardedVideo", "()V"); // pressed again while it plays: still one reward
    step(DesktopHostBridge::kRewardDelaySeconds - 0.5f);
    EXPECT_EQ(rewards, 0);
    step(1.0f);
    EXPECT_EQ(rewards, 1);
    step(10.0f);
    EXPECT_EQ(rewards, 1);

    // Once the reward is paid, a new request has to start a new video. If the state that ignores
    // repeated presses were never cleared, the count would stay at 1.
    call(bridge, "showRewardedVideo", "()V");
    step(DesktopHostBridge::kRewardDelaySeconds + 0.1f);
    EXPECT_EQ(rewards, 2) << "each video watched rewards once";
}

// The callbacks capture the counters by reference, and the counters live outside the inner scope.
// A callback that outlived its bridge would therefore show up as a count above 0.
TEST_F(DesktopHostBridgeTest, DestroyedBridgeLeavesNoPendingCallbacks)
{
    int rewards = 0;
    int closed = 0;
    {
        DesktopHostBridge bridge(callbacks([&] { ++rewards; }, [&] { ++closed; }));
        // Both requests answer later, so both are still pending when the scope ends and the bridge
        // goes away.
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
    // Steps past the reward delay, so that the line about the finished video is in the log before
    // the lines are read.
    step(DesktopHostBridge::kRewardDelaySeconds + 1.0f);

    std::vector<std::string> requests;
    for (const Line& line : hostLines()) {
        // Info level leaves out the queries, which are logged at debug, and "()" keeps only lines
        // that name a call without arguments.
        if (line.level == engine::log::Level::Info && line.message.find("()") != std::string::npos) {
            // The + 2 keeps the parentheses and drops the explanation: "showBannerAdmob(): no
            // banner on the desktop" becomes "showBannerAdmob()".
            requests.push_back(line.message.substr(0, line.message.find("()") + 2));
        }
    }
    const std::vector<std::string> expected = {"showBannerAdmob()", "showInterstitialAdmob()",
                                               "showRewardedVideo()", "moveBannerToTop()", "hideBanner()"};
    EXPECT_EQ(requests, expected);
    const size_t interstitial = findLine("showInterstitialAdmob()");
    ASSERT_NE(interstitial, std::string::npos);
    EXPECT_NE(hostLines()[interstitial].message.find("full-screen ad"), std::string::npos);
    // The search starts at the interstitial's line, so a finish logged before it would not count.
    EXPECT_NE(findLine("the rewarded video finished", interstitial), std::string::npos);
    EXPECT_NE(findLine("isAdmobFullLoaded() -> true"), std::string::npos)
        << "queries are logged at debug level";
}

TEST_F(DesktopHostBridgeTest, LeaderboardAndAchievementsPersistInTheWritableDirectory)
{
    {
        // No flush is called in this scope. Destroying the bridge has to be enough for the file to
        // be on disk when the test looks for it.
        DesktopHostBridge bridge;
        // The best score is neither the first nor the last: keeping the newest would give 299,
        // keeping the first would give 120.
        for (const int32_t score : {120, 80, 300, 299}) {
            call(bridge, "submitScore", "(I)V", {score});
        }
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), 0.3f});
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), 0.1f});
        // Progress above 1 is stored as reported: 1.5 comes back as 1.5 after reopening and is not
        // cut to 1.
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
    // An achievement that was never reported reads as 0, not as an error.
    EXPECT_FLOAT_EQ(reopened.getAchievementProgress("achievement_king_of_kings"), 0.0f);
    call(reopened, "showLeaderboards", "()V");
    EXPECT_NE(findLine("showLeaderboards(): would open the leaderboard, best score 300"), std::string::npos);
}

TEST_F(DesktopHostBridgeTest, ReportsThatChangeNoProgressWriteNothing)
{
    // The menu reports every achievement at each visit, at 0 on a first launch: no file then.
    const std::string path = _data.file(DesktopHostBridge::kFileName);
    DesktopHostBridge bridge;
    // Unreported progress counts as 0, and neither 0 nor -1 is above it, so neither report is a
    // change worth a file.
    for (const float progress : {0.0f, -1.0f}) {
        call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
             {std::string("achievement_nice_player"), progress});
    }
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(path));
    call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
         {std::string("achievement_nice_player"), 0.5f});
    // The flush completes the write before the file is looked for, and its result tells whether
    // the write succeeded.
    EXPECT_TRUE(bridge.gameService().flush());
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path));
    // A second bridge reads the value back from the file, while the first one is still alive.
    EXPECT_FLOAT_EQ(DesktopHostBridge().getAchievementProgress("achievement_nice_player"), 0.5f);
}

TEST_F(DesktopHostBridgeTest, DamagedLeaderboardFileIsKeptAsideAndStartsEmpty)
{
    const std::string path = _data.file(DesktopHostBridge::kFileName);
    // The text breaks off in the middle of a key, so it cannot be parsed as a property list.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("<plist><dict><key>bestSc", path));

    DesktopHostBridge bridge;
    EXPECT_EQ(bridge.getBestScore(), 0);
    // The damaged content is moved to a name of its own, so the next save does not destroy what
    // might still be recovered by hand.
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(path + ".bad"));
    const std::vector<Line> lines = hostLines();
    const auto warning = std::find_if(lines.begin(), lines.end(), [](const Line& line) {
        return line.level == engine::log::Level::Warning && line.message.find("damaged") != std::string::npos;
    });
    EXPECT_NE(warning, lines.end());

    // After the damage the bridge must still be able to save: 42 beats the empty start of 0 and is
    // read back by a new bridge.
    call(bridge, "submitScore", "(I)V", {int32_t{42}});
    EXPECT_TRUE(bridge.gameService().flush());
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

    // Each row spoils one part of a call, and `why` names that part when the expectation fails.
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
    // EXPECT_FALSE looks at the optional itself: no answer is expected, which differs from an
    // answer holding false.
    for (const Case& c : unknown) {
        EXPECT_FALSE(bridge.callStatic(c.className, c.method, c.signature, c.args)) << c.why;
    }
}

TEST_F(DesktopHostBridgeTest, RateSaysOnScreenThatTheDesktopHasNoStore)
{
    std::vector<std::string> notices;
    DesktopHostBridge::Callbacks shown;
    shown.showNotice = [&](const std::string& text) { notices.push_back(text); };
    // Only showNotice is set, so the other callbacks are empty while the bridge handles both
    // calls.
    DesktopHostBridge bridge(shown);
    call(bridge, "rateGame", "()V");
    EXPECT_EQ(notices, std::vector<std::string>{DesktopHostBridge::kNoStoreNotice});
    EXPECT_NE(findLine("rateGame(): there is no store on the desktop"), std::string::npos);
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {std::string("I scored 1200 in Vexel")});
    EXPECT_NE(findLine("shareFB(\"I scored 1200 in Vexel\"): would open the share sheet"), std::string::npos);
    EXPECT_EQ(notices.size(), 1u) << "a text to share is no picture to keep";
}

// The numbers keep two records apart. The submitted 700 sets the best score but adds no row to the
// top scores, while the finished game adds a row of 650 and leaves the best at 700.
TEST_F(DesktopHostBridgeTest, TheServiceScreensGetWhatTheServiceHolds)
{
    std::vector<platform::GameServiceRecords> leaderboards;
    std::vector<platform::GameServiceRecords> achievements;
    DesktopHostBridge::Callbacks shown;
    shown.showLeaderboard = [&](const platform::GameServiceRecords& records) {
        leaderboards.push_back(records);
    };
    shown.showAchievements = [&](const platform::GameServiceRecords& records) {
        achievements.push_back(records);
    };
    DesktopHostBridge bridge(shown);
    call(bridge, "submitScore", "(I)V", {int32_t{700}});
    bridge.gameService().recordFinishedGame(bridge.gameService().newGameNumber(), 650, 1000);
    call(bridge, "reportAchievement", "(Ljava/lang/String;F)V",
         {std::string("achievement_nice_player"), 0.7f});

    call(bridge, "showLeaderboards", "()V");
    ASSERT_EQ(leaderboards.size(), 1u);
    EXPECT_EQ(leaderboards[0].bestScore, 700);
    ASSERT_EQ(leaderboards[0].topScores.size(), 1u);
    EXPECT_EQ(leaderboards[0].topScores[0].score, 650);
    // Opening one screen must not open the other. The achievements callback fires only after its
    // own request below.
    EXPECT_TRUE(achievements.empty());

    call(bridge, "showAchievement", "()V");
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_FLOAT_EQ(achievements[0].achievements.at("achievement_nice_player"), 0.7f);
}

// A shared picture on the desktop: where it goes, under which name, and what the player hears.
class DesktopHostShareTest : public DesktopHostBridgeTest
{
protected:
    // Runs after all members are built, so _home and _picture already hold their paths. Making
    // "Bilder" creates the home folder too.
    void SetUp() override
    {
        // The names carry the local time; these cases read it in UTC.
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::filesystem::create_directories(_home + "/Bilder");
        write("first picture");
    }
    void TearDown() override
    {
        ::unsetenv("TZ");
        ::tzset();
    }
    // The lambdas write into the fixture, which outlives the bridge that each test body holds.
    DesktopHostBridge::Callbacks told()
    {
        DesktopHostBridge::Callbacks made;
        made.shareClosed = [this] { ++_closed; };
        made.showNotice = [this](const std::string& text) { _notices.push_back(text); };
        return made;
    }
    // An empty answer stands for a system that names no pictures folder. The answer is captured by
    // value because the lambda is called after this function has returned. The clock stands still,
    // so the file names are predictable and repeated shares fall into the same second.
    DesktopHostBridge::Pictures pictures(std::optional<std::string> answer)
    {
        DesktopHostBridge::Pictures made;
        made.askUserPictures = [answer] { return answer; };
        made.home = _home;
        made.clock = [] { return std::time_t{1798898602}; }; // 2027-01-02 14:03:22 UTC
        return made;
    }
    // Opening the stream truncates the file, so each call replaces the picture. The temporary
    // stream closes at the end of the statement, so the bytes are written out before the bridge is
    // asked to copy them.
    void write(const std::string& bytes) { std::ofstream(_picture, std::ios::binary) << bytes; }
    // A file that is missing reads as an empty string, so a comparison with the expected bytes
    // fails.
    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The worker's copy is done and its answer has reached the main thread.
    static void finishCopies()
    {
        // The wait has to come before the step. A step taken while the worker is still copying
        // could find no answer to deliver, and the callbacks would not have run yet.
        engine::TaskPool::getInstance()->waitIdle();
        step(1.0f / 60.0f);
    }

    // _data belongs to the base fixture and is built before these members, so it can be used in
    // their initializers.
    const std::string _home = _data.file("home");
    const std::string _picture = _data.file("savefile1.png");
    int _closed = 0;
    std::vector<std::string> _notices;
};

TEST_F(DesktopHostShareTest, APictureGoesToThePicturesFolderUnderItsTimeNeverOverAnotherAndThePlayerIsTold)
{
    DesktopHostBridge bridge(told(), nullptr, pictures(_home + "/Bilder"));
    ASSERT_TRUE(call(bridge, "shareFB", "(Ljava/lang/String;)V", {_picture}));
    EXPECT_EQ(_closed, 0) << "the sheet answers later, not inside the game's call";
    finishCopies();
    EXPECT_EQ(_closed, 1);
    const std::string first = _home + "/Bilder/Vexel 2027-01-02 14-03-22.png";
    EXPECT_EQ(read(first), "first picture");
    // The notice shortens the home folder to ~ and puts the file name on a line of its own, while
    // the log line keeps the full path.
    EXPECT_EQ(_notices, std::vector<std::string>{"Picture saved in ~/Bilder\nVexel 2027-01-02 14-03-22.png"});
    EXPECT_NE(findLine("shareFB: the picture is kept at " + first), std::string::npos);

    // Within the same second: the next free name, and the first picture as it was.
    write("second picture");
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {_picture});
    finishCopies();
    // The source is overwritten only after the previous copy has finished. Otherwise the second
    // copy could pick up the third picture's bytes.
    write("third picture");
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {_picture});
    finishCopies();
    EXPECT_EQ(read(first), "first picture");
    EXPECT_EQ(read(_home + "/Bilder/Vexel 2027-01-02 14-03-22-2.png"), "second picture");
    EXPECT_EQ(read(_home + "/Bilder/Vexel 2027-01-02 14-03-22-3.png"), "third picture");
    ASSERT_EQ(_notices.size(), 3u);
    EXPECT_EQ(_notices[2], "Picture saved in ~/Bilder\nVexel 2027-01-02 14-03-22-3.png");
    EXPECT_EQ(engine::test::namesIn(_home + "/Bilder").size(), 3u) << "no temporary file is left";
}

TEST_F(DesktopHostShareTest, AFailedCopyIsToldOnScreenAndInTheLogAndTheSheetStillCloses)
{
    // No pictures folder and no home: the writable directory, which a file stands in the way of.
    std::ofstream(_data.file("in-the-way")) << "a file";
    // "in-the-way" is a plain file, so no directory can be created beneath it and the copy has to
    // fail.
    const std::string blocked = _data.file("in-the-way/data/");
    DesktopHostBridge::Pictures nowhere = pictures(std::nullopt);
    nowhere.home = _data.file("no-such-home");
    DesktopHostBridge bridge(told(), nullptr, nowhere);
    // The writable path is blocked only around the share and is put back once the copy has failed.
    engine::FileUtils::getInstance()->setWritablePath(blocked);
    call(bridge, "shareFB", "(Ljava/lang/String;)V", {_picture});
    finishCopies();
    engine::FileUtils::getInstance()->setWritablePath(_data.path());
    EXPECT_EQ(_closed, 1) << "the game must not wait for a picture that never comes";
    // The folder lies outside the home given here, so it is shown in full, without the trailing
    // slash.
    EXPECT_EQ(_notices,
              std::vector<std::string>{"Could not save the picture in " + _data.file("in-the-way/data")});
    const std::vector<Line> lines = hostLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Line& line) {
        return line.level == engine::log::Level::Error && line.message.find("not kept") != std::string::npos;
    }));
}

TEST_F(DesktopHostBridgeTest, KeepingTheScreenOnIsAnsweredAndLogged)
{
    DesktopHostBridge bridge;
    // The call returns nothing, so the check is that it was answered. The log line shows the
    // argument as the word true.
    EXPECT_TRUE(call(bridge, "keepScreenOn", "(Z)V", {true}));
    EXPECT_NE(findLine("keepScreenOn(true)"), std::string::npos);
}

} // namespace
