#include "engine/SdlMixerAudioBackend.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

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
    // False with the reason in `why` when no output can be opened.
    bool open(std::string& why)
    {
        _subsystem = sdl::SubsystemGuard(SDL_INIT_AUDIO);
        if (!_subsystem.ok()) {
            why = SDL_GetError();
            return false;
        }
        // WAV is built into SDL_mixer; MP3 and OGG need their decoders loaded.
        const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
        _decoders = std::make_unique<sdl::MixerDecoders>(wanted);
        _output = std::make_unique<sdl::MixerOutput>(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize);
        if (!_output->ok()) {
            why = Mix_GetError();
            return false;
        }
        Mix_AllocateChannels(kEffectChannels);
        const int loaded = _decoders->loaded();
        if ((loaded & wanted) != wanted) {
            log::warn(kTag, "decoders missing (%s%s): those sounds will not play",
                      (loaded & MIX_INIT_MP3) ? "" : "mp3 ", (loaded & MIX_INIT_OGG) ? "" : "ogg ");
        }
        return true;
    }

private:
    // Declared in opening order, so that they close in reverse.
    sdl::SubsystemGuard _subsystem;
    std::unique_ptr<sdl::MixerDecoders> _decoders;
    std::unique_ptr<sdl::MixerOutput> _output;
};

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open()
{
    preferSoundServersWithoutCard();
    auto device = std::make_unique<Device>();
    std::string why;
    if (!device->open(why)) {
        log::warn(kTag, "no audio device (%s): the game plays silently", why.c_str());
        return nullptr;
    }
    return std::unique_ptr<SdlMixerAudioBackend>(new SdlMixerAudioBackend(std::move(device)));
}

SdlMixerAudioBackend::SdlMixerAudioBackend(std::unique_ptr<Device> device) : _device(std::move(device))
{
}

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _tracks.clear();
    _effects.clear();
}

Mix_Chunk* SdlMixerAudioBackend::effectFor(const std::string& path)
{
    if (const auto found = _effects.find(path); found != _effects.end()) {
        return found->second.get();
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    ChunkPtr chunk(Mix_LoadWAV(fullPath.c_str()));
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
    MusicPtr music(Mix_LoadMUS(fullPath.c_str()));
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
    musicFor(path);
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    Mix_Music* music = musicFor(path);
    if (!music) {
        // Asking for a new track means the old one should not go on, even when the new one fails.
        Mix_HaltMusic();
        _currentTrack.clear();
        return;
    }
    _currentTrack = path;
    // SDL_mixer counts plays, not repeats: 1 plays the track once, -1 forever.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log::warn(kTag, "cannot play music %s: %s", path.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData)
{
    Mix_HaltMusic();
    if (releaseData && !_currentTrack.empty()) {
        _tracks.erase(_currentTrack);
        _currentTrack.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic()
{
    Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic()
{
    Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const
{
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path)
{
    effectFor(path);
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
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        channel = Mix_GroupOldest(-1);
    }
    if (channel < 0) {
        log::warn(kTag, "no channel free for %s", path.c_str());
        return 0;
    }
    const float safeGain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    const float safePan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(safeGain * MIX_MAX_VOLUME)));
    // Full level on the side the sound leans to, the other side attenuated; (255, 255) also
    // removes the panning left on the channel by an earlier sound.
    const auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - safePan)));
    const auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + safePan)));
    Mix_SetPanning(channel, left, right);
    const int playing = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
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
