// The settings: first-launch defaults, what each setter stores and whether it flushes, the
// remote tint's low 8 bits, the sound trio held in memory, and the debug lines.
#include "storage/Setting.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "shell/SoundHelper.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Checks Setting from both sides: tests call its setters and then look at the raw keys in
// UserDefault through store(), or plant raw keys and see what the getters make of them. After a
// setter, hasUnsavedChanges() tells whether it flushed or left its change waiting in memory. Order
// matters, because the sound, music and vibrate switches are read when Setting is created, so a
// value planted for them must be in the store before the first Setting::getInstance(). The music
// test also reads the requests a recording audio backend received, and the debug-line test
// captures the log.
engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// GoogleTest builds a new fixture object for every test, so _data is constructed before the test
// body and destroyed after it.
class SettingTest : public ::testing::Test
{
protected:
    // The tests rely on starting with no stored settings and no Setting created yet:
    // FirstLaunchDefaults reads pure defaults, and the sound trio test plants a key before Setting
    // first reads it.
    engine::test::TempDataDir _data;
};

} // namespace

TEST_F(SettingTest, FirstLaunchDefaults)
{
    Setting* setting = Setting::getInstance();
    EXPECT_TRUE(setting->isSoundEnabled());
    EXPECT_TRUE(setting->isMusicEnabled());
    EXPECT_TRUE(setting->isVibrateEnable());
    EXPECT_TRUE(setting->isSnowOn());
    EXPECT_FALSE(setting->isNightMode());
    EXPECT_EQ(setting->getConorRemoteConfig(), engine::Color3B(255, 255, 255));
    EXPECT_TRUE(setting->getContinuePlayMusic());
    EXPECT_TRUE(setting->getPlaySoundSelectBlock());
    EXPECT_EQ(setting->getBackgroundDayMode(), 0);
    EXPECT_FALSE(setting->getAlreadySaveBackgroundDayMode());
    EXPECT_TRUE(setting->getKeepHideBanana());
    EXPECT_FALSE(setting->getShowSnowAfterContinue());
    EXPECT_EQ(setting->getNumOfLimitClickToDay(), 25);
    EXPECT_TRUE(setting->getSnowLieOnBanner());
    EXPECT_FALSE(setting->getIsFirstLaunched());
    EXPECT_FALSE(store()->hasUnsavedChanges()) << "reading defaults writes nothing";
}

// Runs one table of setters against a single Setting and a single store, so changes pile up from
// row to row. setMusicEnable is not in the table; its storing and flushing are checked together
// with the audio requests it causes.
TEST_F(SettingTest, EachSetterStoresItsKeyAndFlushesOnlyWhereItShould)
{
    struct Case
    {
        const char* what;
        std::function<void(Setting*)> set;
        // True when the getter reports the value that set just gave; for the background day mode
        // this includes the already-saved flag, which that setter turns on as well.
        std::function<bool(Setting*)> readsBack;
        // One key the setter must write. The remote tint has three, and only green is looked up
        // here, while readsBack compares the three channels.
        const char* key;
        // False for the two setters that leave their change in memory for a later flush.
        bool flushes;
    };
    const std::vector<Case> cases = {
        {"night mode", [](Setting* s) { s->setEnableNightMode(true); },
         [](Setting* s) { return s->isNightMode(); }, Setting::kKeyNightMode, true},
        {"snow", [](Setting* s) { s->setSnowOn(false); }, [](Setting* s) { return !s->isSnowOn(); },
         Setting::kKeySnow, true},
        {"remote tint", [](Setting* s) { s->setColorRemoteConfig(1, 2, 3); },
         [](Setting* s) { return s->getConorRemoteConfig() == engine::Color3B(1, 2, 3); },
         Setting::kKeyRemoteColorGreen, true},
        {"continue play music", [](Setting* s) { s->setContinuePlayMusic(false); },
         [](Setting* s) { return !s->getContinuePlayMusic(); }, Setting::kKeyContinuePlayMusic, false},
        {"pick sound", [](Setting* s) { s->setPlaySoundSelectBlock(false); },
         [](Setting* s) { return !s->getPlaySoundSelectBlock(); }, Setting::kKeyPlaySoundSelectBlock, false},
        {"background day mode", [](Setting* s) { s->setBackgroundDayMode(2); },
         [](Setting* s) { return s->getBackgroundDayMode() == 2 && s->getAlreadySaveBackgroundDayMode(); },
         Setting::kKeyBackgroundDayMode, true},
        {"already saved day mode", [](Setting* s) { s->setAlreadySaveBackgroundDayMode(true); },
         [](Setting* s) { return s->getAlreadySaveBackgroundDayMode(); },
         Setting::kKeyAlreadySaveBackgroundDayMode, true},
        {"keep hide banana", [](Setting* s) { s->setKeepHideBanana(false); },
         [](Setting* s) { return !s->getKeepHideBanana(); }, Setting::kKeyKeepHideBanana, true},
        {"snow after continue", [](Setting* s) { s->setShowSnowAfterContinue(true); },
         [](Setting* s) { return s->getShowSnowAfterContinue(); }, Setting::kKeyShowSnowAfterContinue, true},
        {"daily click limit", [](Setting* s) { s->setNumOfLimitClickToDay(12); },
         [](Setting* s) { return s->getNumOfLimitClickToDay() == 12; }, Setting::kKeyNumOfLimitClickToDay,
         true},
        {"snow on banner", [](Setting* s) { s->setSnowLieOnBanner(false); },
         [](Setting* s) { return !s->getSnowLieOnBanner(); }, Setting::kKeySnowLieOnBanner, true},
        {"sound", [](Setting* s) { s->setSoundEnable(false); },
         [](Setting* s) { return !s->isSoundEnabled(); }, Setting::kKeySound, true},
        {"vibrate", [](Setting* s) { s->setVibrateEnable(false); },
         [](Setting* s) { return !s->isVibrateEnable(); }, Setting::kKeyVibrate, true},
    };
    Setting* setting = Setting::getInstance();
    for (const Case& c : cases) {
        // Starts the row with nothing unsaved. Without it, the change left by "continue play
        // music" would still be pending at "pick sound", and the check below could not tell whose
        // change it saw.
        ASSERT_TRUE(store()->flush());
        c.set(setting);
        EXPECT_TRUE(c.readsBack(setting)) << c.what;
        // The getter could answer from memory, so the key is also looked up in the store; the
        // fallback text comes back only if the key was never written.
        EXPECT_NE(store()->getStringForKey(c.key, "<absent>"), "<absent>") << c.what << " stores " << c.key;
        EXPECT_EQ(store()->hasUnsavedChanges(), !c.flushes) << c.what;
    }
}

TEST_F(SettingTest, RemoteTintKeepsTheLowEightBitsOfEachChannel)
{
    // 300 is 256 + 44, so 44 remains; -1 has its low eight bits set and gives 255; 256 has none of
    // them set and gives 0.
    store()->setIntegerForKey(Setting::kKeyRemoteColorRed, 300);
    store()->setIntegerForKey(Setting::kKeyRemoteColorGreen, -1);
    store()->setIntegerForKey(Setting::kKeyRemoteColorBlue, 256);
    EXPECT_EQ(Setting::getInstance()->getConorRemoteConfig(), engine::Color3B(44, 255, 0));
}

TEST_F(SettingTest, IntegerFlagsReadAnyNonZeroValueAsOn)
{
    store()->setIntegerForKey(Setting::kKeyContinuePlayMusic, 7);
    store()->setIntegerForKey(Setting::kKeyPlaySoundSelectBlock, 0);
    EXPECT_TRUE(Setting::getInstance()->getContinuePlayMusic());
    EXPECT_FALSE(Setting::getInstance()->getPlaySoundSelectBlock());
    // The flag already reads as on because of the 7, yet the setter still writes, and it stores a
    // plain 1.
    Setting::getInstance()->setContinuePlayMusic(true);
    EXPECT_EQ(store()->getIntegerForKey(Setting::kKeyContinuePlayMusic, -1), 1);
}

TEST_F(SettingTest, SoundTrioIsReadOnceAndRewrittenBySetSnowOn)
{
    // Must come before the first getInstance() below, which is when the stored value is read.
    store()->setBoolForKey(Setting::kKeyVibrate, false);
    Setting* setting = Setting::getInstance();
    EXPECT_FALSE(setting->isVibrateEnable()) << "read at creation";

    // A change behind Setting's back is not seen in this run...
    store()->setBoolForKey(Setting::kKeySound, false);
    store()->setBoolForKey(Setting::kKeyMusic, false);
    EXPECT_TRUE(setting->isSoundEnabled());
    EXPECT_TRUE(setting->isMusicEnabled());

    // ...and setSnowOn writes the in-memory trio back, in one flush.
    setting->setSnowOn(false);
    EXPECT_FALSE(store()->hasUnsavedChanges());
    // The fallback in these reads is the opposite of the expected value, so a missing key fails
    // too. Sound and music were planted as false and are back to true, the values held in memory.
    EXPECT_TRUE(store()->getBoolForKey(Setting::kKeySound, false));
    EXPECT_TRUE(store()->getBoolForKey(Setting::kKeyMusic, false));
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeyVibrate, true));
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeySnow, true));
}

TEST_F(SettingTest, MusicSwitchStartsAndStopsTheBackgroundTrack)
{
    // Passing null leaves a recording backend in place, which the assertion on recording()
    // confirms before the test uses it.
    engine::AudioEngine::getInstance()->setBackend(nullptr);
    engine::RecordingAudioBackend* audio = engine::AudioEngine::getInstance()->recording();
    ASSERT_NE(audio, nullptr);
    // Names the track that switching music on must request; the path is compared below.
    SoundHelper::setCurrentBackground("Sounds/background.mp3");

    Setting::getInstance()->setMusicEnable(false);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeyMusic, true));
    EXPECT_FALSE(store()->hasUnsavedChanges());

    Setting::getInstance()->setMusicEnable(true);
    ASSERT_FALSE(audio->requests().empty());
    const engine::AudioRequest& last = audio->requests().back();
    EXPECT_EQ(last.kind, engine::AudioRequest::Kind::PlayMusic);
    EXPECT_EQ(last.path, "Sounds/background.mp3");
    EXPECT_TRUE(last.loop);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    Setting::getInstance()->setMusicEnable(false);
    EXPECT_EQ(audio->requests().back().kind, engine::AudioRequest::Kind::StopMusic);
}

// Four calls give five lines: setBackgroundDayMode logs its own line, then calls
// setAlreadySaveBackgroundDayMode with true, which logs the 1.
TEST_F(SettingTest, RemoteSettersWriteTheirDebugLinesInOrder)
{
    // Has to exist before the setters run, or their lines would not be captured.
    engine::test::LogCapture logs(engine::log::Level::Debug);
    Setting* setting = Setting::getInstance();
    setting->setBackgroundDayMode(2);
    setting->setShowSnowAfterContinue(true);
    setting->setSnowLieOnBanner(false);
    setting->setAlreadySaveBackgroundDayMode(false);
    std::vector<std::string> lines;
    for (const engine::test::LogCapture::Line& line : logs.lines()) {
        // rfind with position 0 can match only at the start of the message, so this keeps lines
        // that begin with the prefix and drops other debug output.
        if (line.level == engine::log::Level::Debug && line.message.rfind("hhh ", 0) == 0) {
            lines.push_back(line.message);
        }
    }

    // The comparison is exact, including the space that ends each line.
    const std::vector<std::string> expected = {
        "hhh Setting::setBackgroundDayMode 2 ",
        "hhh Setting::setAlreadySaveBackgroundDayMode 1 ",
        "hhh Setting::setShowSnowAfterContinue 1 ",
        "hhh Setting::setSnowLieOnBanner 0 ",
        "hhh Setting::setAlreadySaveBackgroundDayMode 0 ",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(SettingTest, FirstLaunchedFlagIsHeldInMemoryOnly)
{
    Setting::getInstance()->setIsFirstLaunched(true);
    EXPECT_TRUE(Setting::getInstance()->getIsFirstLaunched());
    // The store began with nothing unsaved, so a setter that wrote the flag without flushing would
    // show here.
    EXPECT_FALSE(store()->hasUnsavedChanges());
}

TEST_F(SettingTest, LandingPreviewIsOnByDefaultStoredWhenSetAndARunOnlyChoiceIsNotStored)
{
    Setting* setting = Setting::getInstance();
    EXPECT_TRUE(setting->isLandingPreviewOn());

    setting->setLandingPreviewForThisRun(false);
    EXPECT_FALSE(setting->isLandingPreviewOn());
    // Absent: each default comes back.
    EXPECT_TRUE(store()->getBoolForKey(Setting::kKeyLandingPreview, true))
        << "a run-only choice is never written";
    // Asking again with the opposite fallback rules out a stored true, which the check above would
    // have accepted.
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeyLandingPreview, false));

    // The player's own choice is stored, flushed, and replaces the run-only one.
    setting->setLandingPreviewForThisRun(true);
    // The run-only choice is on at this point, so reading off afterwards shows that the stored
    // choice took over.
    setting->setLandingPreviewOn(false);
    EXPECT_FALSE(store()->getBoolForKey(Setting::kKeyLandingPreview, true));
    EXPECT_FALSE(setting->isLandingPreviewOn());
    setting->setLandingPreviewOn(true);
    EXPECT_TRUE(setting->isLandingPreviewOn());
}
