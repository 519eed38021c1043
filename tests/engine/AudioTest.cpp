// Audio: the recording backend that tests and silent machines use, and the SDL_mixer backend on
// SDL's dummy output (the test environment sets SDL_AUDIODRIVER=dummy).
#include "engine/audio/AudioEngine.h"
#include "engine/backends/SdlMixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::AudioEngine;
using engine::AudioRequest;
using engine::RecordingAudioBackend;
using engine::SdlMixerAudioBackend;
using Kind = engine::AudioRequest::Kind;

// Warnings of the audio tag, collected for the length of a test.
class AudioWarnings
{
public:
    // Capturing begins here, so the object has to exist before the calls whose warnings are to be
    // counted.
    AudioWarnings() : _capture(engine::log::Level::Warning) {}
    // Returns copies of the messages in the order they were logged, leaving out other tags so that
    // an unrelated warning does not change a count.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> found;
        for (const auto& line : _capture.lines()) {
            if (line.tag == "audio") {
                found.push_back(line.message);
            }
        }
        return found;
    }
    bool mention(const std::string& text) const { return _capture.contains("audio", text); }

private:
    engine::test::LogCapture _capture;
};

// A directory of its own for files a test writes; removed with everything in it.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        // A writable array and not a pointer to a literal, because mkdtemp() replaces the X
        // characters in place with the name it chose.
        char pattern[] = "/tmp/vexel-audio-XXXXXX";
        if (mkdtemp(pattern)) {
            _path = pattern;
        }
    }
    ~ScratchDirectory()
    {
        // The overload with an error code reports a failed removal through it instead of throwing,
        // which a destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// One second of a 440 Hz tone as 16-bit mono PCM WAV: long enough to still play when checked.
bool writeToneWav(const std::string& path)
{
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kSamples = kRate;
    std::vector<int16_t> samples(kSamples);
    for (uint32_t i = 0; i < kSamples; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so nothing clips. 440.0 makes
        // the whole product a double, so dividing by the integer rate does not cut off the
        // fraction.
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kRate));
    }
    const uint32_t dataBytes = kSamples * sizeof(int16_t);
    std::ofstream out(path, std::ios::binary);
    // Writes the bytes as they lie in memory. WAV fields are little-endian, so this relies on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus 44100
    // bytes of samples gives 44136.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The length of the format block that follows: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. With one channel of 16
    // bits that is 44100, 2 and 16, and the three must agree with each other.
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
    // A stream that has failed stays failed, so this one check covers the opening as well as the
    // writes before it.
    return static_cast<bool>(out);
}

// Call it before install(): the variable has to be set by the time SDL opens its audio.
void useDummyOutput()
{
    // Kept when the environment already names a driver (ctest sets dummy).
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

TEST(RecordingAudio, IsTheDefaultAndRemembersEveryRequestInOrder)
{
    AudioEngine* audio = AudioEngine::getInstance();
    // A non-null recording() is how these tests tell that the recording backend is in place; with
    // the mixer installed it is null.
    ASSERT_NE(audio->recording(), nullptr);

    audio->preloadBackgroundMusic("Sounds/background.mp3");
    audio->playBackgroundMusic("Sounds/background.mp3", true);
    audio->preloadEffect("Sounds/add_block.wav");
    audio->playEffect("Sounds/button_click.mp3");
    audio->playEffect("Sounds/get_score.mp3", true, 1.5f, -0.5f, 0.25f);
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->unloadEffect("Sounds/add_block.wav");

    struct Expected
    {
        Kind kind;
        std::string path;
        bool loop;
        float pitch, pan, gain;
    };
    // Calls that leave out the shape of the sound are recorded with the defaults: no loop, pitch
    // 1, pan 0, gain 1. Pause, resume and stop name no file, so their path is empty.
    const std::vector<Expected> expected = {
        {Kind::PreloadMusic, "Sounds/background.mp3", false, 1.0f, 0.0f, 1.0f},
        {Kind::PlayMusic, "Sounds/background.mp3", true, 1.0f, 0.0f, 1.0f},
        {Kind::PreloadEffect, "Sounds/add_block.wav", false, 1.0f, 0.0f, 1.0f},
        {Kind::PlayEffect, "Sounds/button_click.mp3", false, 1.0f, 0.0f, 1.0f},
        {Kind::PlayEffect, "Sounds/get_score.mp3", true, 1.5f, -0.5f, 0.25f},
        {Kind::PauseMusic, "", false, 1.0f, 0.0f, 1.0f},
        {Kind::ResumeMusic, "", false, 1.0f, 0.0f, 1.0f},
        {Kind::StopMusic, "", false, 1.0f, 0.0f, 1.0f},
        {Kind::UnloadEffect, "Sounds/add_block.wav", false, 1.0f, 0.0f, 1.0f},
    };
    const std::vector<AudioRequest>& requests = audio->recording()->requests();
    // Has to end the test on a mismatch, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(requests.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].kind, expected[i].kind);
        EXPECT_EQ(requests[i].path, expected[i].path);
        EXPECT_EQ(requests[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(requests[i].pitch, expected[i].pitch);
        EXPECT_FLOAT_EQ(requests[i].pan, expected[i].pan);
        EXPECT_FLOAT_EQ(requests[i].gain, expected[i].gain);
    }
    // Only effects that were played are listed, in order; the preloaded add_block.wav is missing
    // although it has a request of its own.
    EXPECT_EQ(audio->recording()->playedEffects(),
              (std::vector<std::string>{"Sounds/button_click.mp3", "Sounds/get_score.mp3"}));
}

// Without an audio device the recording backend plays for the whole run, a sound or more a drop:
// it keeps the latest requests only, and still knows the music that plays.
TEST(RecordingAudio, KeepsTheLatestRequestsAndTheMusicOverALongRun)
{
    AudioEngine* audio = AudioEngine::getInstance();
    const RecordingAudioBackend* record = audio->recording();
    ASSERT_NE(record, nullptr);
    audio->playBackgroundMusic("Sounds/background.mp3", true);
    // Three times the limit, so the list has to be cut back repeatedly and the music request from
    // before the loop is far out of the latest ones.
    for (size_t i = 0; i < 3 * RecordingAudioBackend::kMaxRequests; ++i) {
        audio->playEffect("Sounds/get_score.mp3");
    }
    // A different name marks the newest request, so the check on the last entry shows that the old
    // end of the list was cut.
    audio->playEffect("Sounds/button_click.mp3");

    EXPECT_LE(record->requests().size(), RecordingAudioBackend::kMaxRequests);
    // The lower bound leaves the backend free to drop old requests in bulk, as long as at least
    // half the limit remains.
    EXPECT_GE(record->requests().size(), RecordingAudioBackend::kMaxRequests / 2);
    EXPECT_EQ(record->requests().back().path, "Sounds/button_click.mp3");
    std::string path;
    // Both flags start as the opposite of what is expected, so a currentMusic() that returned true
    // without filling them in would be caught.
    bool loop = false;
    bool paused = true;
    ASSERT_TRUE(record->currentMusic(path, loop, paused));
    EXPECT_EQ(path, "Sounds/background.mp3");
    EXPECT_TRUE(loop);
    EXPECT_FALSE(paused);

    audio->recording()->clear();
    EXPECT_FALSE(record->currentMusic(path, loop, paused)) << "nothing asked for since the clear";
}

TEST(RecordingAudio, TracksWhetherMusicPlaysAsTheMixerWould)
{
    AudioEngine* audio = AudioEngine::getInstance();
    struct Step
    {
        const char* what;
        // Plain function pointers are enough because the lambdas in the table capture nothing.
        void (*apply)(AudioEngine*);
        bool playing;
    };
    // The steps build on each other and their order matters. After a stop, neither resume nor
    // pause followed by resume may bring the music back, since there is nothing paused to go on
    // with; only a new play does.
    const std::vector<Step> steps = {
        {"play", [](AudioEngine* a) { a->playBackgroundMusic("Sounds/background.mp3", true); }, true},
        {"pause", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false},
        {"resume", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, true},
        {"stop", [](AudioEngine* a) { a->stopBackgroundMusic(); }, false},
        {"resume after stop", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
        {"pause while stopped", [](AudioEngine* a) { a->pauseBackgroundMusic(); }, false},
        {"resume after that", [](AudioEngine* a) { a->resumeBackgroundMusic(); }, false},
        {"play once", [](AudioEngine* a) { a->playBackgroundMusic("Sounds/background.mp3", false); }, true},
        {"stop and release", [](AudioEngine* a) { a->stopBackgroundMusic(true); }, false},
    };
    // Before the first request there is no music, so this must be false and not left over from
    // another test.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    for (const Step& step : steps) {
        step.apply(audio);
        EXPECT_EQ(audio->isBackgroundMusicPlaying(), step.playing) << step.what;
    }
}

TEST(MixerAudio, WithoutAnAudioDeviceTheRecordingBackendStays)
{
    // Overwrites what the environment says, since the test run normally names the dummy driver,
    // with which opening would succeed.
    setenv("SDL_AUDIODRIVER", "vexel-no-such-driver", 1);
    // Created before install(), so that the single line about the failed opening is caught.
    AudioWarnings warnings;
    EXPECT_FALSE(SdlMixerAudioBackend::install());
    EXPECT_NE(AudioEngine::getInstance()->recording(), nullptr);
    EXPECT_EQ(warnings.lines().size(), 1u);
    // The game goes on talking to the silent backend.
    AudioEngine::getInstance()->playEffect("Sounds/button_click.mp3");
    // The effect is recorded as usual, which shows that callers need no special case when the
    // device could not be opened.
    EXPECT_EQ(AudioEngine::getInstance()->recording()->playedEffects().size(), 1u);
}

// The device opens off the main thread; the music the game started meanwhile goes on playing.
TEST(MixerAudio, OpeningInTheBackgroundCarriesOnTheMusicAskedForMeanwhile)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ScratchDirectory scratch;
    const std::string tone = scratch.file("tone.wav");
    ASSERT_TRUE(writeToneWav(tone));
    AudioEngine* audio = AudioEngine::getInstance();
    // Back to a recording backend, so the music below is asked for while no device is open.
    audio->setBackend(nullptr);
    audio->playBackgroundMusic(tone, true);
    // Pausing and resuming leaves the music playing, so what is handed over must be the state
    // after all three requests and not just the first of them.
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();

    SdlMixerAudioBackend::openInBackground();
    SdlMixerAudioBackend::openInBackground(); // one opening at a time
    // Afterwards the outcome of the opening is settled and the mixer has taken over, which is why
    // recording() can be checked for null straight away.
    audio->finishOpening();
    EXPECT_EQ(audio->recording(), nullptr);
    // Nobody asked the mixer for music directly: it plays because the request made to the
    // recording backend was carried on.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_FALSE(audio->pollOpenedDevice()); // nothing left to install
    // Goes back to the recording backend while the tone file still exists; the scratch directory
    // is removed only when the test returns.
    audio->setBackend(nullptr);
}

TEST(MixerAudio, OpeningInTheBackgroundWithoutADeviceLeavesOneLineAndSilence)
{
    setenv("SDL_AUDIODRIVER", "vexel-no-such-driver", 1);
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(nullptr);
    AudioWarnings warnings;
    // The failure happens in the background, so nothing is checked until finishOpening() has
    // returned.
    SdlMixerAudioBackend::openInBackground();
    audio->finishOpening();
    EXPECT_NE(audio->recording(), nullptr);
    EXPECT_EQ(warnings.lines().size(), 1u);
    // Needed for tests that follow in the same process: useDummyOutput() does not overwrite, so
    // they would otherwise keep a driver that does not exist.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(MixerAudio, MissingFilesAreLoggedByNameAndPlayNothing)
{
    useDummyOutput();
    ASSERT_TRUE(SdlMixerAudioBackend::install());
    AudioEngine* audio = AudioEngine::getInstance();
    EXPECT_EQ(audio->recording(), nullptr);
    EXPECT_TRUE(SdlMixerAudioBackend::install()); // already in place

    AudioWarnings warnings;
    // playEffect() returns 0 when nothing plays and another number when a sound was started; the
    // tests below rely on both.
    EXPECT_EQ(audio->playEffect("Sounds/no_such_effect.mp3"), 0u);
    EXPECT_TRUE(warnings.mention("Sounds/no_such_effect.mp3"));
    audio->playBackgroundMusic("Sounds/no_such_music.mp3", true);
    EXPECT_TRUE(warnings.mention("Sounds/no_such_music.mp3"));
    // The failed request must not leave the engine believing that music plays.
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->preloadEffect("Sounds/no_such_preload.wav");
    EXPECT_TRUE(warnings.mention("Sounds/no_such_preload.wav"));

    // Closing the device returns to the recording backend.
    audio->setBackend(nullptr);
    EXPECT_NE(audio->recording(), nullptr);
}

TEST(MixerAudio, PlaysMusicAndEffectsAndKeepsEffectsUntilUnloaded)
{
    useDummyOutput();
    ScratchDirectory scratch;
    const std::string tone = scratch.file("tone.wav");
    ASSERT_TRUE(writeToneWav(tone));
    // Must succeed before anything else here: on the recording backend the checks on the files and
    // on the decoded effect would mean nothing.
    ASSERT_TRUE(SdlMixerAudioBackend::install());
    AudioEngine* audio = AudioEngine::getInstance();
    AudioWarnings warnings;

    audio->playBackgroundMusic(tone, true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->playBackgroundMusic(tone, false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Stops with the release flag this time. The music is still playing at that point, so the flag
    // is tried on a live track.
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    // Pan and gain at and beyond their ends, and nonsense, all still play.
    struct Shape
    {
        float pitch, pan, gain;
    };
    // The second and third rows sit on the ends of the pan range, with gain 0 in the third. The
    // fourth lies outside with pan 3 and gain -1, and the last has no number at all for pan and
    // gain.
    const std::vector<Shape> shapes = {
        {1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 0.5f}, {1.0f, 1.0f, 0.0f}, {2.0f, 3.0f, -1.0f}, {1.0f, NAN, NAN},
    };
    audio->preloadEffect(tone);
    for (const Shape& shape : shapes) {
        EXPECT_NE(audio->playEffect(tone, false, shape.pitch, shape.pan, shape.gain), 0u)
            << shape.pan << " " << shape.gain;
    }
    // Odd shapes are taken quietly: they cause no warning, and each of them still started a sound
    // above.
    EXPECT_TRUE(warnings.lines().empty());

    // The decoded effect is kept: it plays even once the file is gone, until it is unloaded.
    std::filesystem::remove(tone);
    EXPECT_NE(audio->playEffect(tone), 0u);
    // Drops the decoded sound, so the next play has to go back to the file, which is gone: it
    // returns 0 and the warning names the path.
    audio->unloadEffect(tone);
    EXPECT_EQ(audio->playEffect(tone), 0u);
    EXPECT_TRUE(warnings.mention(tone));
    audio->setBackend(nullptr);
}

TEST(MixerAudio, EveryGeneratedSoundPlaysThroughTheMixer)
{
    const std::vector<std::string> sounds = {
        "Sounds/background.mp3", "Sounds/button_click.mp3",    "Sounds/select_block.mp3",
        "Sounds/add_block.wav",  "Sounds/new_three_block.mp3", "Sounds/add_fail.mp3",
        "Sounds/get_score.mp3",  "Sounds/end_game.mp3",        "Sounds/takescreenshot.mp3",
    };
    // Joined to the sound names as it stands, so it has to end with a slash.
    const std::string root = VEXEL_TEST_RESOURCE_DIR;
    // Checked before any device is opened, so sounds that were not built show up as one clear
    // failure and not as a row of failed plays.
    for (const std::string& sound : sounds) {
        if (!std::filesystem::exists(root + sound)) {
            FAIL() << "generated sounds are not built (" << root + sound << ")";
        }
    }
    useDummyOutput();
    // The names in the list are relative; the root lets the engine find them in the same place the
    // check above looked.
    engine::FileUtils::getInstance()->setResourceRoot(root);
    ASSERT_TRUE(SdlMixerAudioBackend::install());
    AudioEngine* audio = AudioEngine::getInstance();
    AudioWarnings warnings;
    // Every file goes through the effect path here, the background music included; the music path
    // is tried separately below.
    for (const std::string& sound : sounds) {
        EXPECT_NE(audio->playEffect(sound), 0u) << sound;
    }
    audio->playBackgroundMusic("Sounds/background.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.lines().empty()) << warnings.lines().front();
    audio->setBackend(nullptr);
}

} // namespace
