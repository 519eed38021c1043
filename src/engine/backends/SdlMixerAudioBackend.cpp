#include "engine/backends/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/io/FileUtils.h"

#include <SDL2/SDL_thread.h> // Required for: SDL_TLSCleanup

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "audio";
constexpr int kFrequency = 44100;
constexpr int kChannels = 2; // stereo output, so that panning means something
constexpr int kChunkSize = 1024; // samples per mixing pass: ~23 ms of latency at 44.1 kHz
constexpr int kEffectChannels = 16; // effects that may overlap (a clearing wave plays several)

// Out-of-range and NaN values from a caller fall back to the nearest sensible one.
float clampOr(float value, float low, float high, float fallback)
{
    if (std::isnan(value)) {
        return fallback;
    }
    return std::clamp(value, low, high);
}

// A machine without a sound card has nothing for SDL's ALSA driver to open, and trying anyway
// prints a page of ALSA errors and waits on its device thread. Without a card only the sound
// servers (which may still play over the network) are tried. The user's own SDL_AUDIODRIVER
// still wins: a hint never overrides the environment.
void preferSoundServersWithoutCard()
{
    const sdl::FilePtr cards(SDL_RWFromFile("/proc/asound/cards", "r"));
    bool haveCard = false;
    if (cards) {
        char text[64] = {};
        const size_t length = SDL_RWread(cards.get(), text, 1, sizeof text - 1);
        haveCard = length > 0 && SDL_strstr(text, "no soundcards") == nullptr;
    }
    if (!haveCard) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pulseaudio,pipewire");
    }
}

} // namespace

class SdlMixerAudioBackend::Device
{
public:
    // Takes over the audio subsystem, already started.
    Device(const MixerLibrary& mixer, sdl::SubsystemGuard audio) : _mixer(mixer), _subsystem(std::move(audio))
    {
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device()
    {
        if (_outputOpen) {
            _mixer.haltChannel(-1);
            _mixer.haltMusic();
            _mixer.closeAudio();
        }
        if (_decodersLoaded != 0) {
            _mixer.quit();
        }
    }

    // False with the reason in `why` when no output can be opened.
    [[nodiscard]] bool open(std::string& why)
    {
        // WAV is built into SDL_mixer; MP3 and OGG need their decoders loaded.
        const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        _decodersLoaded = _mixer.init(wanted);
        _outputOpen = _mixer.openAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) == 0;
        if (!_outputOpen) {
            why = Mix_GetError();
            return false;
        }
        _mixer.allocateChannels(kEffectChannels);
        if ((_decodersLoaded & wanted) != wanted) {
            log::warn(kTag, "decoders missing (%s%s): those sounds will not play",
                      (_decodersLoaded & MIX_INIT_MP3) ? "" : "mp3 ",
                      (_decodersLoaded & MIX_INIT_OGG) ? "" : "ogg ");
        }
        return true;
    }

private:
    const MixerLibrary& _mixer;
    // Opened in this order (the audio subsystem, the decoders, the output) and closed in reverse.
    sdl::SubsystemGuard _subsystem;
    int _decodersLoaded = 0;
    bool _outputOpen = false;
};

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open()
{
    preferSoundServersWithoutCard();
    // The sound device first: without one, SDL_mixer and the codec libraries behind it are never
    // loaded at all.
    sdl::SubsystemGuard audio(SDL_INIT_AUDIO);
    if (!audio.ok()) {
        log::warn(kTag, "no audio device (%s): the game plays silently", SDL_GetError());
        return nullptr;
    }
    const MixerLibrary* mixer = MixerLibrary::get();
    if (mixer == nullptr) {
        return nullptr; // MixerLibrary said why
    }
    auto device = std::make_unique<Device>(*mixer, std::move(audio));
    std::string why;
    if (!device->open(why)) {
        log::warn(kTag, "no audio device (%s): the game plays silently", why.c_str());
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(*mixer, std::move(device)));
}

bool SdlMixerAudioBackend::install()
{
    return AudioEngine::getInstance()->installDevice([] { return open(); });
}

void SdlMixerAudioBackend::openInBackground()
{
    AudioEngine::getInstance()->openDeviceInBackground([] {
        std::unique_ptr<AudioBackend> opened = open();
        // SDL keeps state for each thread that calls it (its error text, for one) and frees it by
        // itself only on the threads it made: the opener's would be lost when it ends.
        SDL_TLSCleanup();
        return opened;
    });
}

SdlMixerAudioBackend::SdlMixerAudioBackend(const MixerLibrary& mixer, std::unique_ptr<Device> device)
    : _mixer(mixer), _device(std::move(device))
{
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    _mixer.haltChannel(-1);
    _mixer.haltMusic();
    _tracks.clear();
    _effects.clear();
}

Mix_Chunk* SdlMixerAudioBackend::effectFor(const std::string& path)
{
    if (const auto found = _effects.find(path); found != _effects.end()) {
        return found->second.get();
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    ChunkPtr chunk(_mixer.loadWAV(fullPath.c_str()), ChunkDeleter{&_mixer});
    if (!chunk) {
        log::warn(kTag, "cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    Mix_Chunk* raw = chunk.get();
    _effects.emplace(path, std::move(chunk));
    return raw;
}

Mix_Music* SdlMixerAudioBackend::musicFor(const std::string& path)
{
    if (const auto found = _tracks.find(path); found != _tracks.end()) {
        return found->second.get();
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    MusicPtr music(_mixer.loadMUS(fullPath.c_str()), MusicDeleter{&_mixer});
    if (!music) {
        log::warn(kTag, "cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    Mix_Music* raw = music.get();
    _tracks.emplace(path, std::move(music));
    return raw;
}

void SdlMixerAudioBackend::preloadBackgroundMusic(const std::string& path)
{
    static_cast<void>(musicFor(path)); // logged there; the play tries again
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    Mix_Music* music = musicFor(path);
    if (!music) {
        // Asking for a new track means the old one should not go on, even when the new one fails.
        _mixer.haltMusic();
        _currentTrack.clear();
        return;
    }
    _currentTrack = path;
    // SDL_mixer counts plays, not repeats: 1 plays the track once, -1 forever.
    if (_mixer.playMusic(music, loop ? -1 : 1) != 0) {
        log::warn(kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData)
{
    _mixer.haltMusic();
    if (releaseData && !_currentTrack.empty()) {
        _tracks.erase(_currentTrack);
        _currentTrack.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic()
{
    _mixer.pauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic()
{
    _mixer.resumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const
{
    return _mixer.playingMusic() != 0 && _mixer.pausedMusic() == 0;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path)
{
    static_cast<void>(effectFor(path)); // logged there; the play tries again
}

unsigned int SdlMixerAudioBackend::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                              float gain)
{
    Mix_Chunk* chunk = effectFor(path);
    if (!chunk) {
        return 0;
    }
    // Pick the channel first so that its volume and panning are in place before the first
    // sample is mixed; with every channel busy the oldest sound gives way.
    int channel = _mixer.groupAvailable(-1);
    if (channel < 0) {
        channel = _mixer.groupOldest(-1);
    }
    if (channel < 0) {
        log::warn(kTag, "no channel free for %s", path.c_str());
        return 0;
    }
    const float safeGain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    const float safePan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    _mixer.volume(channel, static_cast<int>(std::lround(safeGain * MIX_MAX_VOLUME)));
    // Full level on the side the sound leans to, the other side attenuated; (255, 255) also
    // removes the panning left on the channel by an earlier sound.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - safePan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + safePan)));
    _mixer.setPanning(channel, left, right);
    const int playing = _mixer.playChannel(channel, chunk, loop ? -1 : 0);
    if (playing < 0) {
        log::warn(kTag, "cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    return static_cast<unsigned int>(playing) + 1;
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path)
{
    _effects.erase(path);
}

} // namespace engine
