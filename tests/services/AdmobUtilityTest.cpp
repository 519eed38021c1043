// The ads manager with a fixed clock and a fixed time zone (UTC+7, given as a POSIX rule so no
// zone database is needed): the run and day click rules, the day window ending at 23:58 local
// time, the hidden state, the rewarded-video allowance, the host calls and the click report.
#include "services/AdmobUtility.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "gameplay/SceneVexel.h"
#include "services/GameConfig.h"
#include "storage/MD5.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using engine::test::LoopbackHttpServer;
using platform::test::RecordingHostBridge;

namespace {

constexpr int64_t kUtcOffset = 7 * 3600;
const std::string kSecret = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// Seconds since the epoch of a wall-clock time in the test's zone, worked out without the C
// library's local-time functions that the code under test uses.
int64_t local(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    return static_cast<int64_t>(timegm(&utc)) - kUtcOffset;
}

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

class AdmobUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TZ", "<+07>-7", 1);
        ::tzset();
        engine::Clock::setSource([this] { return _now * 1000; });
        SceneVexel::isGameOver = false;
    }

    void TearDown() override { engine::Clock::setSource(nullptr); }

    void configure(const std::string& endpoint, const std::string& secret)
    {
        engine::ValueMap config;
        config[GameConfig::kKeyClickReportEndpoint] = engine::Value(endpoint);
        config[GameConfig::kKeyClickReportSecret] = engine::Value(secret);
        ASSERT_TRUE(
            engine::FileUtils::getInstance()->writeValueMapToFile(config, _data.file(GameConfig::kFileName)));
        GameConfig::getInstance()->load();
    }

    void click(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            AdmobUtility::getInstance()->increaseAndDetechBeAds();
        }
    }

    size_t hideRequests() const { return _host.callsTo("beAdmobFunc").size(); }
    int clicksToday() const { return store()->getIntegerForKey(AdmobUtility::kKeyNumOfClicksToDay, -1); }
    std::string windowEnd() const
    {
        return store()->getStringForKey(AdmobUtility::kKeyTimeInMiliseconds, "");
    }

    std::vector<std::string> messages(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const engine::test::LogCapture::Line& line : _log.lines()) {
            if (line.message.rfind(prefix, 0) == 0) {
                found.push_back(line.message);
            }
        }
        return found;
    }

    engine::test::TempDataDir _data;
    RecordingHostBridge& _host = RecordingHostBridge::install();
    int64_t _now = local(2024, 3, 15, 10, 0);
    engine::test::LogCapture _log{engine::log::Level::Debug};
};

} // namespace

TEST_F(AdmobUtilityTest, EveryTenthClickOfARunHidesTheAdsAndRestartsTheRunCount)
{
    Setting::getInstance()->setNumOfLimitClickToDay(1000);
    for (int n = 1; n <= 9; ++n) {
        click();
        EXPECT_EQ(AdmobUtility::numOfClickOnAds, n);
    }
    EXPECT_EQ(hideRequests(), 0u);
    EXPECT_EQ(store()->getStringForKey(AdmobUtility::kKeyTimeTempbeAdmob, "<none>"), "<none>");

    click(); // the tenth
    EXPECT_EQ(hideRequests(), 1u);
    EXPECT_EQ(AdmobUtility::numOfClickOnAds, 0);
    EXPECT_EQ(store()->getStringForKey(AdmobUtility::kKeyTimeTempbeAdmob), std::to_string(_now));

    _now += 120;
    click(9);
    EXPECT_EQ(hideRequests(), 1u);
    click(); // the twentieth
    EXPECT_EQ(hideRequests(), 2u);
    EXPECT_EQ(store()->getStringForKey(AdmobUtility::kKeyTimeTempbeAdmob), std::to_string(_now));
    EXPECT_EQ(clicksToday(), 20);
    EXPECT_FALSE(store()->hasUnsavedChanges()) << "each click flushes the day count";
}

TEST_F(AdmobUtilityTest, DailyLimitHidesTheAdsFromItsClickOnwards)
{
    for (int n = 1; n <= 30; ++n) {
        const size_t before = hideRequests();
        click();
        const size_t expected = (n % 10 == 0 ? 1u : 0u) + (n >= 25 ? 1u : 0u);
        EXPECT_EQ(hideRequests() - before, expected) << "click " << n;
        EXPECT_EQ(clicksToday(), n);
    }
}

TEST_F(AdmobUtilityTest, DayWindowRenewsOnlyAfterItEndsAndEndsTomorrowFrom23Hours)
{
    struct Case
    {
        const char* what;
        int64_t firstAt;
        int clicksBefore;
        int64_t firstEnd; // the window the first clicks open
        int64_t clickAt;
        int expectedCount;
        int64_t expectedEnd;
        const char* expectedLine; // empty: no renewal at the second click
    };
    const std::vector<Case> cases = {
        {"23:59 after the window ended at 23:58", local(2024, 3, 15, 10, 0), 4, local(2024, 3, 15, 23, 58),
         local(2024, 3, 15, 23, 59), 1, local(2024, 3, 16, 23, 58), "hhh cotMot 0:59"},
        {"22:00 the day after", local(2024, 3, 14, 10, 0), 3, local(2024, 3, 14, 23, 58),
         local(2024, 3, 15, 22, 0), 1, local(2024, 3, 15, 23, 58), "hhh cotMot 23:0"},
        {"exactly 23:58:00 is still inside", local(2024, 3, 15, 10, 0), 2, local(2024, 3, 15, 23, 58),
         local(2024, 3, 15, 23, 58), 3, local(2024, 3, 15, 23, 58), ""},
        {"across the end of a month", local(2024, 2, 29, 9, 0), 1, local(2024, 2, 29, 23, 58),
         local(2024, 2, 29, 23, 58, 1), 1, local(2024, 3, 1, 23, 58), "hhh cotMot 0:58"},
    };
    for (const Case& c : cases) {
        store()->deleteValueForKey(AdmobUtility::kKeyTimeInMiliseconds);
        store()->deleteValueForKey(AdmobUtility::kKeyNumOfClicksToDay);
        _now = c.firstAt;
        click(c.clicksBefore);
        ASSERT_EQ(windowEnd(), std::to_string(c.firstEnd)) << c.what;
        _log.clear();

        _now = c.clickAt;
        click();
        EXPECT_EQ(clicksToday(), c.expectedCount) << c.what;
        EXPECT_EQ(windowEnd(), std::to_string(c.expectedEnd)) << c.what;
        const std::vector<std::string> renewals = messages("hhh cotMot");
        if (c.expectedLine[0] == '\0') {
            EXPECT_TRUE(renewals.empty()) << c.what;
        } else {
            EXPECT_EQ(renewals, std::vector<std::string>{c.expectedLine}) << c.what;
        }
    }
}

TEST_F(AdmobUtilityTest, FirstClickLateInTheDayOpensTomorrowsWindow)
{
    _now = local(2024, 3, 15, 23, 59, 30);
    click();
    EXPECT_EQ(clicksToday(), 1);
    EXPECT_EQ(windowEnd(), std::to_string(local(2024, 3, 16, 23, 58)));
}

TEST_F(AdmobUtilityTest, HiddenStateEndsAfterExactlyOneHourUnderTheDailyLimit)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    EXPECT_TRUE(ads->checkToUnbeAdmob()) << "a fresh install counts as long unhidden";

    const int64_t hiddenAt = _now;
    click(10);
    _now = hiddenAt + 3599;
    EXPECT_FALSE(ads->checkToUnbeAdmob());
    _now = hiddenAt + 3600;
    EXPECT_TRUE(ads->checkToUnbeAdmob());
}

TEST_F(AdmobUtilityTest, DailyLimitKeepsTheAdsHiddenUntilTheWindowEnds)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    click(25);
    _now = local(2024, 3, 15, 23, 0);
    EXPECT_FALSE(ads->checkToUnbeAdmob()) << "over an hour, but 25 clicks today";
    _now = local(2024, 3, 16, 0, 30);
    EXPECT_TRUE(ads->checkToUnbeAdmob());
    EXPECT_EQ(clicksToday(), 0);
}

TEST_F(AdmobUtilityTest, CheckToUnbeAdmobRenewsAnEndedWindowEvenWhileStillHidden)
{
    _now = local(2024, 3, 15, 23, 57, 30);
    click(10);
    _now = local(2024, 3, 15, 23, 59);
    EXPECT_FALSE(AdmobUtility::getInstance()->checkToUnbeAdmob());
    EXPECT_EQ(clicksToday(), 0) << "the day part was evaluated too";
    EXPECT_EQ(windowEnd(), std::to_string(local(2024, 3, 16, 23, 58)));
}

TEST_F(AdmobUtilityTest, WindowEndIsTodayAt2358LocalTime)
{
    const int64_t end = local(2024, 3, 15, 23, 58);
    const std::vector<std::pair<std::string, int64_t>> cases = {
        {std::to_string(local(2024, 3, 15, 0, 0)), end},
        {std::to_string(local(2024, 3, 15, 23, 59, 59)), end}, // already past: the caller renews
        {std::to_string(local(2024, 3, 15, 6, 59, 59)), end}, // still the 14th in UTC
        {"  " + std::to_string(local(2024, 3, 15, 12, 0)) + "xyz", end},
        {"not a time", local(1970, 1, 1, 23, 58)},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(AdmobUtility::getInstance()->getTimeCotMotCuoiNgay(text), std::to_string(expected)) << text;
    }
    EXPECT_TRUE(AdmobUtility::getInstance()->checkKeyTimeIsYesterday("99", 100));
    EXPECT_FALSE(AdmobUtility::getInstance()->checkKeyTimeIsYesterday("100", 100));
}

TEST_F(AdmobUtilityTest, RewardHourAllowsExactly3600Seconds)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    EXPECT_TRUE(ads->checkTimeCanShowReward()) << "a missing start counts as now";
    const int64_t started = _now;
    EXPECT_TRUE(ads->showV4VCVideo());
    _now = started + 3600;
    EXPECT_TRUE(ads->checkTimeCanShowReward());
    _now = started + 3601;
    EXPECT_FALSE(ads->checkTimeCanShowReward());
}

TEST_F(AdmobUtilityTest, TwoRewardedVideosPerGameThenNoneUntilTheCountIsReset)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    EXPECT_TRUE(ads->checkIfSatisfiedToShowRewardVideo());
    EXPECT_TRUE(ads->showV4VCVideo());
    EXPECT_TRUE(ads->checkIfSatisfiedToShowRewardVideo());
    _now += 30;
    EXPECT_TRUE(ads->showV4VCVideo());
    EXPECT_FALSE(ads->checkIfSatisfiedToShowRewardVideo());

    EXPECT_EQ(_host.callsTo("showRewardedVideo").size(), 2u);
    EXPECT_EQ(store()->getIntegerForKey(AdmobUtility::kKeyCountVideoRewarded), 2);
    EXPECT_EQ(store()->getIntegerForKey(AdmobUtility::kKeyTimeGotReward), 2);
    EXPECT_EQ(store()->getStringForKey(AdmobUtility::kKeyTimeCanShowReward), std::to_string(_now));

    ads->setCountRewardedVideoShown(0);
    EXPECT_FALSE(store()->hasUnsavedChanges());
    EXPECT_TRUE(ads->checkIfSatisfiedToShowRewardVideo());
}

TEST_F(AdmobUtilityTest, BannerIsNotShownWhileTheGameIsOver)
{
    SceneVexel::isGameOver = true;
    AdmobUtility::getInstance()->showAdmobBaner();
    EXPECT_TRUE(_host.calls().empty());

    SceneVexel::isGameOver = false;
    AdmobUtility::getInstance()->showAdmobBaner();
    EXPECT_EQ(_host.methodNames(), std::vector<std::string>{"showBannerAdmob"});
}

TEST_F(AdmobUtilityTest, HostRequestsUseTheHostMethodsAndDefaultWhenTheyAreMissing)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    const std::vector<std::pair<std::function<void()>, std::string>> voidCalls = {
        {[ads] { ads->hideAdmobBaner(); }, "hideBanner"},
        {[ads] { ads->moveBannerToTop(); }, "moveBannerToTop"},
        {[ads] { ads->moveBannerToBottom(); }, "moveBannerToBottom"},
        {[ads] { ads->sendNewRequestBannerAdmob(); }, "sendNewRequestBannerAdmob"},
        {[ads] { ads->showAdmobFull(); }, "showInterstitialAdmob"},
    };
    for (const auto& [call, method] : voidCalls) {
        _host.clear();
        call();
        ASSERT_EQ(_host.calls().size(), 1u) << method;
        EXPECT_EQ(_host.calls()[0].method, method);
        EXPECT_EQ(_host.calls()[0].signature, "()V");
    }

    _host.setAnswer("isBannerRecivedAndShow", true);
    _host.setAnswer("isAdmobFullLoaded", true);
    _host.setAnswer("isRewardVideoLoaded", true);
    _host.setAnswer("getScreenRateGame", 0.75f);
    EXPECT_TRUE(ads->isBannerRecivedAndShow());
    EXPECT_TRUE(ads->isAdmobFullLoaded());
    EXPECT_TRUE(ads->isV4VCVideoReady());
    EXPECT_FLOAT_EQ(ads->getScreenRateGame(), 0.75f);

    for (const char* method :
         {"isBannerRecivedAndShow", "isAdmobFullLoaded", "isRewardVideoLoaded", "getScreenRateGame"}) {
        _host.setMissing(method);
    }
    EXPECT_FALSE(ads->isBannerRecivedAndShow());
    EXPECT_FALSE(ads->isAdmobFullLoaded());
    EXPECT_FALSE(ads->isV4VCVideoReady());
    EXPECT_FLOAT_EQ(ads->getScreenRateGame(), 1.0f);
    _host.setMissing("showRewardedVideo");
    EXPECT_FALSE(ads->showV4VCVideo()) << "a host that cannot play it sends no reward";

    AdmobUtility::userPlayingSceneVexel = true;
    ads->setup();
    EXPECT_FALSE(AdmobUtility::userPlayingSceneVexel);
    EXPECT_EQ(ads->getTimeTick(), _now);
}

TEST_F(AdmobUtilityTest, AScreenRateThatIsNoRatioIsRefusedWithOneLineForEachAnswer)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         -0.5f,
                         10.5f,
                         9.7e6f,
                         std::numeric_limits<float>::max(),
                         -std::numeric_limits<float>::denorm_min()};
    for (const float rate : bad) {
        SCOPED_TRACE(rate);
        _host.setAnswer("getScreenRateGame", rate);
        const size_t before = messages("the host's screen rate").size();
        // Asked every second: the same answer is told once.
        EXPECT_FLOAT_EQ(ads->getScreenRateGame(), 1.0f);
        EXPECT_FLOAT_EQ(ads->getScreenRateGame(), 1.0f);
        EXPECT_EQ(messages("the host's screen rate").size(), before + 1);
    }
    for (const float rate : {0.0f, 0.5f, 2.75f, 10.0f}) {
        _host.setAnswer("getScreenRateGame", rate);
        EXPECT_FLOAT_EQ(ads->getScreenRateGame(), rate);
    }
}

TEST_F(AdmobUtilityTest, ClickReportReachesTheServerWithAHashOfIdTimeAndSecret)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    configure(server.url("/api/addsthget"), kSecret);

    click(4);
    _now = local(2024, 3, 15, 10, 5);
    click(); // the fifth of the day
    ASSERT_TRUE(server.waitForRequests(5, std::chrono::seconds(20)));

    const LoopbackHttpServer::Request fifth = server.requests().at(4);
    EXPECT_EQ(fifth.method, "GET");
    EXPECT_EQ(fifth.path, "/api/addsthget");
    const std::string timeclient = std::to_string(_now);
    const std::string hash = md5("5" + timeclient + kSecret);
    EXPECT_EQ(fifth.query, "id=5&timeclient=" + timeclient + "&hash=" + hash);
    EXPECT_EQ(hash.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(hash.size(), 32u);

    const std::vector<std::string> paths = messages("hhh path full ");
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths.back(), "hhh path full " + server.url("/api/addsthget?" + fifth.query) + " ");
    EXPECT_EQ(messages("hhh findMaxClickToServer 5 ").size(), 1u);
    for (const engine::test::LogCapture::Line& line : _log.lines()) {
        EXPECT_EQ(line.message.find(kSecret), std::string::npos) << "the secret is never logged";
    }
}

TEST_F(AdmobUtilityTest, ClickReportFollowsNoRedirect)
{
    // An accepted loopback endpoint that answers with a redirect to another host (or to the same
    // one): the signed query is not taken anywhere else.
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    for (const std::string& location :
         {std::string("http://clicks.example.com/addsthget"), server.url("/again")}) {
        server.enqueueResponse({302, "", {{"Location", location}}});
    }
    configure(server.url("/addsthget"), kSecret);
    click();
    click();
    // The client sends in order: the marker arrives third only if no redirect was followed.
    ASSERT_TRUE(engine::HttpClient::getInstance()->get(server.url("/marker"), "test"));
    ASSERT_TRUE(server.waitForRequests(3, std::chrono::seconds(20)));
    const std::vector<LoopbackHttpServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].path, "/addsthget");
    EXPECT_EQ(seen[1].path, "/addsthget");
    EXPECT_EQ(seen[2].path, "/marker");
}

TEST_F(AdmobUtilityTest, NoClickReportWithoutASecretOrAnEndpoint)
{
    LoopbackHttpServer server;
    ASSERT_TRUE(server.start());
    for (const auto& [endpoint, secret] :
         std::vector<std::pair<std::string, std::string>>{{server.url("/addsthget"), ""}, {"", kSecret}}) {
        configure(endpoint, secret);
        _log.clear();
        click();
        EXPECT_EQ(messages("click report not sent").size(), 1u) << "'" << endpoint << "'";
        EXPECT_TRUE(messages("hhh path full").empty());
    }
    // The client sends in order: a request made now arrives first only if nothing went before it.
    ASSERT_TRUE(engine::HttpClient::getInstance()->get(server.url("/marker"), "test"));
    ASSERT_TRUE(server.waitForRequests(1, std::chrono::seconds(20)));
    EXPECT_EQ(server.requests().at(0).path, "/marker");
}

TEST_F(AdmobUtilityTest, ClickReportEndpointMustBeHttpsOrLoopbackHttp)
{
    // Accepted endpoints are fetched by a stand-in transport: no test goes out to the network.
    engine::HttpClient::getInstance()->setTransport(
        [](const engine::HttpRequest& request, const engine::HttpClient::Options&) {
            engine::HttpResponse response;
            response.url = request.url;
            response.tag = request.tag;
            return response;
        });
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://clicks.example.com/addsthget", true},
        {"HTTPS://Clicks.Example.com:8443/v1/addsthget", true},
        {"http://127.0.0.1:8080/addsthget", true},
        {"http://localhost/addsthget", true},
        {"http://[::1]:9000/addsthget", true},
        {"http://clicks.example.com/addsthget", false},
        {"ftp://clicks.example.com/addsthget", false},
        {"clicks.example.com/addsthget", false},
        {"http://127.0.0.1.example.com/addsthget", false},
        {"http://localhost@clicks.example.com/addsthget", false},
        {"https://user:pass@clicks.example.com/addsthget", false},
        {"https://clicks.example.com/addsthget?x=1", false},
        {"https://clicks.example.com/add sthget", false},
        {"https://clicks.example.com:80a/addsthget", false},
        {"https:///addsthget", false},
    };
    for (const auto& [endpoint, accepted] : cases) {
        configure(endpoint, kSecret);
        _log.clear();
        AdmobUtility::getInstance()->findMaxClickToServer(3);
        const std::vector<std::string> paths = messages("hhh path full ");
        if (accepted) {
            ASSERT_EQ(paths.size(), 1u) << endpoint;
            EXPECT_EQ(paths[0].rfind("hhh path full " + endpoint + "?id=3&timeclient=", 0), 0u) << paths[0];
        } else {
            EXPECT_TRUE(paths.empty()) << endpoint;
            const std::vector<std::string> refusals =
                messages("click report not sent: the configured endpoint");
            ASSERT_EQ(refusals.size(), 1u) << endpoint;
            EXPECT_EQ(refusals[0].find("pass@"), std::string::npos) << "a refused endpoint is not echoed";
        }
    }
    engine::HttpClient::getInstance()->shutdown();
}

// Counters already at the top of int stay there: a wrap to a negative count would slip under
// the daily click limit and the two-video allowance for good.
TEST_F(AdmobUtilityTest, CountersStoredAtTheTopOfIntDoNotWrap)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    click(); // opens today's window
    store()->setIntegerForKey(AdmobUtility::kKeyNumOfClicksToDay, INT32_MAX);
    const size_t before = hideRequests();
    click();
    EXPECT_EQ(clicksToday(), INT32_MAX);
    EXPECT_EQ(hideRequests() - before, 1u) << "over the daily limit: the ads hide";
    AdmobUtility::numOfClickOnAds = INT32_MAX;
    click();
    EXPECT_GE(AdmobUtility::numOfClickOnAds, 0);

    store()->setIntegerForKey(AdmobUtility::kKeyCountVideoRewarded, INT32_MAX);
    store()->setIntegerForKey(AdmobUtility::kKeyTimeGotReward, INT32_MAX);
    EXPECT_TRUE(ads->showV4VCVideo());
    EXPECT_EQ(store()->getIntegerForKey(AdmobUtility::kKeyCountVideoRewarded), INT32_MAX);
    EXPECT_EQ(store()->getIntegerForKey(AdmobUtility::kKeyTimeGotReward), INT32_MAX);
    EXPECT_FALSE(ads->checkIfSatisfiedToShowRewardVideo());
}
