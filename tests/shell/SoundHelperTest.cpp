// Every play request obeys the music and sound settings; stop, pause and resume do not.
#include "shell/SoundHelper.h"

#include "engine/audio/AudioEngine.h"
#include "storage/Setting.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = engine::AudioRequest::Kind;

// Checks which SoundHelper calls reach the audio backend under the music and sound settings. SetUp
// takes a recording backend for each test; a test then changes Setting, calls the static
// SoundHelper functions and reads the recorded requests. SoundHelper keeps a current background
// path between calls, and that path is what plays when music is switched on later.
class SoundHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before recording(), so that _audio points at the backend in use during the
        // test.
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        _audio = engine::AudioEngine::getInstance()->recording();
        ASSERT_NE(_audio, nullptr);
    }

    // Keeps only the PlayMusic requests, so a stop or pause does not disturb the counts. The list
    // is a copy made at each call, so call it again after every new request.
    std::vector<engine::AudioRequest> musicPlays() const
    {
        std::vector<engine::AudioRequest> plays;
        for (const engine::AudioRequest& request : _audio->requests()) {
            if (request.kind == Kind::PlayMusic) {
                plays.push_back(request);
            }
        }
        return plays;
    }

    engine::test::TempDataDir _data;
    engine::RecordingAudioBackend* _audio = nullptr;
};

} // namespace

TEST_F(SoundHelperTest, MusicOffPlaysNothingUntilTheSettingTurnsItOn)
{
    Setting::getInstance()->setMusicEnable(false);
    SoundHelper::setCurrentBackground("Sounds/background.mp3");
    SoundHelper::playBackground();
    EXPECT_TRUE(musicPlays().empty());

    // No SoundHelper call follows: switching the setting on is itself what starts the current
    // track.
    Setting::getInstance()->setMusicEnable(true);
    ASSERT_EQ(musicPlays().size(), 1u);
    EXPECT_EQ(musicPlays()[0].path, "Sounds/background.mp3");
}

TEST_F(SoundHelperTest, PlayBackgroundNeverRestartsAPlayingTrackAndLoopsAsTheSettingSays)
{
    SoundHelper::setCurrentBackground("Sounds/background.mp3");
    SoundHelper::playBackground();
    // The track is already playing, so this second call adds no request and the count stays at
    // one.
    SoundHelper::playBackground();
    ASSERT_EQ(musicPlays().size(), 1u);
    EXPECT_TRUE(musicPlays()[0].loop);

    // Without this stop the next playBackground() would find the track playing and do nothing, and
    // the changed loop setting would never show in a request.
    SoundHelper::stopBackground();
    Setting::getInstance()->setContinuePlayMusic(false);
    SoundHelper::playBackground();
    ASSERT_EQ(musicPlays().size(), 2u);
    EXPECT_FALSE(musicPlays()[1].loop) << "the remote setting can make the music play once";
}

TEST_F(SoundHelperTest, PlayBackgroundWithAPathChangesTrackOnlyForANewPath)
{
    SoundHelper::setCurrentBackground("Sounds/background.mp3");
    SoundHelper::playBackground("Sounds/background.mp3");
    EXPECT_TRUE(musicPlays().empty()) << "the current path does nothing, even with the music stopped";

    // A new path plays looping even when the loop setting is off.
    Setting::getInstance()->setContinuePlayMusic(false);
    SoundHelper::playBackground("Sounds/other.mp3");
    ASSERT_EQ(musicPlays().size(), 1u);
    EXPECT_EQ(musicPlays()[0].path, "Sounds/other.mp3");
    EXPECT_TRUE(musicPlays()[0].loop);
}

TEST_F(SoundHelperTest, NewPathWhileMusicIsOffBecomesCurrentForLater)
{
    Setting::getInstance()->setMusicEnable(false);
    SoundHelper::setCurrentBackground("Sounds/background.mp3");
    // The path replaces the current one although nothing can play yet, so the later switch-on
    // starts night.mp3 and not background.mp3.
    SoundHelper::playBackground("Sounds/night.mp3");
    EXPECT_TRUE(musicPlays().empty());
    EXPECT_EQ(SoundHelper::getCurrentBackground(), "Sounds/night.mp3");

    Setting::getInstance()->setMusicEnable(true);
    ASSERT_EQ(musicPlays().size(), 1u);
    EXPECT_EQ(musicPlays()[0].path, "Sounds/night.mp3");
}

TEST_F(SoundHelperTest, EffectsPlayOnceAtNormalPitchCentredFullGainOnlyWhenSoundIsOn)
{
    SoundHelper::playEffect("Sounds/button_click.mp3");
    ASSERT_EQ(_audio->requests().size(), 1u);
    const engine::AudioRequest& effect = _audio->requests()[0];
    EXPECT_EQ(effect.kind, Kind::PlayEffect);
    EXPECT_EQ(effect.path, "Sounds/button_click.mp3");
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.pan, 0.0f);
    EXPECT_EQ(effect.gain, 1.0f);

    // From here effects leave no trace: playedEffects() still holds just the click made while
    // sound was on.
    Setting::getInstance()->setSoundEnable(false);
    SoundHelper::playEffect("Sounds/add_block.wav");
    SoundHelper::playEffect("Sounds/get_score.mp3");
    EXPECT_EQ(_audio->playedEffects(), std::vector<std::string>{"Sounds/button_click.mp3"});
}

TEST_F(SoundHelperTest, StopPauseAndResumeIgnoreTheSettings)
{
    Setting::getInstance()->setMusicEnable(false);
    // Drops whatever was recorded while music was switched off, so the three requests below come
    // from these three calls alone, in call order.
    _audio->clear();
    SoundHelper::pauseBackground();
    SoundHelper::resumeBackground();
    SoundHelper::stopBackground();
    ASSERT_EQ(_audio->requests().size(), 3u);
    EXPECT_EQ(_audio->requests()[0].kind, Kind::PauseMusic);
    EXPECT_EQ(_audio->requests()[1].kind, Kind::ResumeMusic);
    EXPECT_EQ(_audio->requests()[2].kind, Kind::StopMusic);
}

TEST_F(SoundHelperTest, PlayBackgroundWithoutATrackPlaysNothing)
{
    // Relies on no track being current when the test starts, although other tests in this process
    // set one.
    SoundHelper::playBackground();
    EXPECT_TRUE(musicPlays().empty());
}
