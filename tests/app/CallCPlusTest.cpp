// The host's entry points: the once-only remote values, the best score from the game service,
// the forwarders to the settings and the ads manager, and the reward notifications.
#include "app/CallCPlus.h"

#include "app/UnityAdsJNI.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
#include "gameplay/SceneVexel.h"
#include "services/AdmobUtility.h"
#include "shell/ManagerAll.h"
#include "shell/SoundHelper.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using platform::test::RecordingHostBridge;

namespace {

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// Counts the posts of one notification for as long as it lives.
class PostCounter
{
public:
    // The observer is registered under this object's address and captures it, so the counter must
    // stay where it was built.
    explicit PostCounter(const std::string& name) : _name(name)
    {
        engine::NotificationCenter::getInstance()->addObserver(
            this, [this](engine::Ref*) { ++_count; }, name);
    }
    ~PostCounter() { engine::NotificationCenter::getInstance()->removeObserver(this, _name); }
    int count() const { return _count; }

private:
    std::string _name;
    int _count = 0;
};

// GoogleTest builds a new fixture object for each test. The data directory is declared first, so
// it is in place before the host bridge is installed and goes away last.
class CallCPlusTest : public ::testing::Test
{
protected:
    engine::test::TempDataDir _data;
    RecordingHostBridge& _host = RecordingHostBridge::install();
};

} // namespace

TEST_F(CallCPlusTest, RemoteTintIsTakenOnceOnly)
{
    CallCPlus::setRemoteConfigColor(10, 20, 30);
    // Nothing pending means that the tint and its marker were both flushed.
    EXPECT_FALSE(store()->hasUnsavedChanges());
    EXPECT_TRUE(store()->getBoolForKey(Setting::kKeyRemoteColorSetDone, false));
    // Different numbers in each channel show which of the two calls won.
    CallCPlus::setRemoteConfigColor(40, 50, 60);
    EXPECT_EQ(Setting::getInstance()->getConorRemoteConfig(), engine::Color3B(10, 20, 30));
    EXPECT_TRUE(_host.calls().empty());
}

TEST_F(CallCPlusTest, RemoteSoundDefaultsAreTakenOnceOnAFreshInstall)
{
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    // The two values differ, so swapped arguments would be noticed.
    CallCPlus::scynRemoteSound(0, 1);
    // The two setters behind these values do not flush, so a flush must have followed them.
    EXPECT_FALSE(store()->hasUnsavedChanges());
    EXPECT_TRUE(store()->getBoolForKey(Setting::kKeyRemoteSoundSetDone, false));
    EXPECT_FALSE(Setting::getInstance()->getContinuePlayMusic());
    EXPECT_TRUE(Setting::getInstance()->getPlaySoundSelectBlock());

    // The music then plays once, without looping.
    SoundHelper::setCurrentBackground("Sounds/background.mp3");
    SoundHelper::playBackground();
    // The newest request is the one playBackground() has just made.
    const engine::AudioRequest& play = engine::AudioEngine::getInstance()->recording()->requests().back();
    EXPECT_EQ(play.kind, engine::AudioRequest::Kind::PlayMusic);
    EXPECT_FALSE(play.loop);

    // Both values are the opposite of the first call's, so either one slipping through would show.
    CallCPlus::scynRemoteSound(1, 0);
    EXPECT_FALSE(Setting::getInstance()->getContinuePlayMusic()) << "taken once only";
    EXPECT_TRUE(Setting::getInstance()->getPlaySoundSelectBlock());
}

TEST_F(CallCPlusTest, RemoteSoundDefaultsAreIgnoredOnceABestScoreExists)
{
    // 15 beats the initial best of 0, so it becomes the best score and is written.
    GameData::getInstance()->getUserData()->setScore(15);
    // Zeros, because both settings read as on by default; a value wrongly taken would turn one
    // off.
    CallCPlus::scynRemoteSound(0, 0);
    EXPECT_TRUE(Setting::getInstance()->getContinuePlayMusic());
    EXPECT_TRUE(Setting::getInstance()->getPlaySoundSelectBlock());
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeyRemoteSoundSetDone, false)) << "the marker is not spent";
}

TEST_F(CallCPlusTest, GameServiceBestScoreReplacesOnlyALowerOne)
{
    PostCounter synced(events::kSyncHighestScore);
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(500);
    // Drops whatever setScore() sent to the host, so the last check sees only calls made by the
    // synchronisation.
    _host.clear();

    // An equal score is the boundary case: like the lower one below, it must neither replace the
    // best nor post.
    CallCPlus::scynHighestScore(500);
    CallCPlus::scynHighestScore(120);
    EXPECT_EQ(synced.count(), 0);
    EXPECT_EQ(user->getHightScore(), 500);

    CallCPlus::scynHighestScore(900);
    EXPECT_EQ(synced.count(), 1);
    // Also proves that the whole triple was rewritten: the old sum minus the old addend gives 500,
    // which would not match 900 and would read as 0.
    EXPECT_EQ(user->getHightScore(), 900);
    EXPECT_TRUE(_host.callsTo("submitScore").empty()) << "the service's own score is not sent back";
}

TEST_F(CallCPlusTest, RemoteValuesForwardToTheSettings)
{
    struct Case
    {
        const char* what;
        std::function<void()> call;
        std::function<bool()> took;
    };
    Setting* setting = Setting::getInstance();
    // Each value differs from what its setting reads when absent, for example 30 against 25 and
    // mode 2 against 0, so a call that forwards nothing fails.
    const std::vector<Case> cases = {
        {"day test mode", [] { CallCPlus::firebaseDayTestMode(2); },
         [setting] {
             return setting->getBackgroundDayMode() == 2 && setting->getAlreadySaveBackgroundDayMode();
         }},
        {"keep hide banana", [] { CallCPlus::setKeepHideBanana(false); },
         [] { return !CallCPlus::getKeepHideBanana(); }},
        {"snow after continue", [] { CallCPlus::setShowSnowAfterContinue(true); },
         [setting] { return setting->getShowSnowAfterContinue(); }},
        {"daily click limit", [] { CallCPlus::setNumOfLimitClickToDay(30); },
         [setting] { return setting->getNumOfLimitClickToDay() == 30; }},
        {"snow on banner", [] { CallCPlus::setSnowLieOnBanner(false); },
         [setting] { return !setting->getSnowLieOnBanner(); }},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_TRUE(c.took()) << c.what;
        // Checked inside the loop, because the flush of a later case would hide a missing one.
        EXPECT_FALSE(store()->hasUnsavedChanges()) << c.what << " is flushed";
    }
    EXPECT_TRUE(_host.calls().empty());
}

TEST_F(CallCPlusTest, AdEntryPointsReachTheAdsManagerOnItsClock)
{
    int64_t now = 1710000000;
    // The clock source gives milliseconds while `now` counts seconds. It captures `now` by
    // reference, so adding to `now` moves the clock.
    engine::Clock::setSource([&now] { return now * 1000; });
    EXPECT_EQ(CallCPlus::getTimeTick(), now);

    EXPECT_FALSE(CallCPlus::userPlayingScenceVexel());
    AdmobUtility::userPlayingSceneVexel = true;
    EXPECT_TRUE(CallCPlus::userPlayingScenceVexel());

    CallCPlus::setTimeForBeAds();
    EXPECT_EQ(store()->getStringForKey(AdmobUtility::kKeyTimeTempbeAdmob),
              std::to_string(CallCPlus::getTimeTick()));
    // Refused at the very second of the mark and allowed 3600 seconds later; the exact threshold
    // between the two is not pinned here.
    EXPECT_FALSE(CallCPlus::checkToUnbeAdmob());
    now += 3600;
    EXPECT_TRUE(CallCPlus::checkToUnbeAdmob());

    CallCPlus::increaseAndDetechBeAds();
    // The click is counted twice over, in the store and in the static member, and both must have
    // moved.
    EXPECT_EQ(store()->getIntegerForKey(AdmobUtility::kKeyNumOfClicksToDay), 1);
    EXPECT_EQ(AdmobUtility::numOfClickOnAds, 1);
    // The source refers to the local `now`, so it must be removed before the test returns. The
    // checks above are all EXPECT, which do not leave early and skip this line.
    engine::Clock::setSource(nullptr);
}

TEST_F(CallCPlusTest, BothRewardEntryPointsPostWatchVideoSuccess)
{
    engine::test::LogCapture logs(engine::log::Level::Debug);
    PostCounter success(events::kWatchVideoSuccess);
    CallCPlus::rewardForUser();
    // The "%s" must come out unchanged in the log, which shows that the host's text is not used as
    // a format string.
    UnityAdsJNI::reward("rewardedVideo %s");
    // A host's text cannot add a line of its own to the log.
    UnityAdsJNI::reward("video\n[E] ads: forged");

    // One post from rewardForUser() and one from each of the two reward() calls.
    EXPECT_EQ(success.count(), 3);
    // The line break inside the second placement is expected as a backslash and an n, so the
    // message stays on one line.
    ASSERT_EQ(logs.messages(engine::log::Level::Debug, "UnityAdsJNI"),
              (std::vector<std::string>{"placement id = rewardedVideo %s",
                                        "placement id = video\\n[E] ads: forged"}));
    EXPECT_TRUE(logs.messages(engine::log::Level::Info, "UnityAdsJNI").empty()) << "at debug level";
}

TEST_F(CallCPlusTest, GameEntryPointsWithoutAGameSceneOrPopupDoNothing)
{
    // ASSERT rather than EXPECT: with a live scene or popup the calls below would act on it, and
    // the rest would prove nothing.
    ASSERT_EQ(ManagerAll::sceneVexel, nullptr);
    ASSERT_EQ(ManagerAll::popUpEndGame, nullptr);
    EXPECT_TRUE(CallCPlus::saveDataGameOnLocal()) << "no game, nothing to save";
    CallCPlus::loadDataGameOnLocal();
    CallCPlus::unblockGameOver();
    CallCPlus::fullAdmobClosed();
    CallCPlus::bannerRecieved();
    EXPECT_FALSE(CallCPlus::isGameOver());
    // The flag is static, so it can be set and read back without a scene object.
    SceneVexel::isGameOver = true;
    EXPECT_TRUE(CallCPlus::isGameOver());
    // Covers all the calls above: none of them left a write waiting in the store.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasUnsavedChanges());
    EXPECT_TRUE(_host.calls().empty());
}
