// The audio backend that really plays: SDL_mixer on the default output device, reached through
// MixerLibrary, opened by the first open() that finds a sound device (off the path to the first
// frame).
//
// It owns the device for its whole life (open() opens it, the destructor closes it), the decoded
// effects cached by the name the game uses, and the background tracks it has loaded. Every
// SDL_mixer resource sits in an RAII owner, so replacing the backend releases everything.
// Failures (a missing file, no free channel) log the name and play nothing: sound is never worth
// stopping the game for.
#pragma once

#include "engine/audio/AudioEngine.h"

#include "engine/backends/MixerLibrary.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class SdlMixerAudioBackend : public AudioBackend
{
public:
    // Opens SDL audio and SDL_mixer with MP3, OGG and WAV decoding; nullptr (one log line) when
    // SDL_mixer is missing or no output device can be opened.
    static std::unique_ptr<SdlMixerAudioBackend> open();
    // Makes it the audio engine's backend now (AudioEngine::installDevice), or from a worker
    // thread that AudioEngine::pollOpenedDevice() collects (openDeviceInBackground).
    [[nodiscard]] static bool install();
    static void openInBackground();
    ~SdlMixerAudioBackend() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    // SDL_mixer has no pitch control, so `pitch` is ignored: the game only ever asks for 1.0.
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string& path) override;

private:
    // Holds the opened device and the decoders; closes them in reverse order.
    class Device;
    // SDL_mixer halts every channel still playing a chunk before freeing it.
    struct ChunkDeleter
    {
        const MixerLibrary* mixer;
        void operator()(Mix_Chunk* chunk) const { mixer->freeChunk(chunk); }
    };
    struct MusicDeleter
    {
        const MixerLibrary* mixer;
        void operator()(Mix_Music* music) const { mixer->freeMusic(music); }
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

    SdlMixerAudioBackend(const MixerLibrary& mixer, std::unique_ptr<Device> device);
    // The cached effect or track, loading it on first use; nullptr (logged) when it cannot load.
    [[nodiscard]] Mix_Chunk* effectFor(const std::string& path);
    [[nodiscard]] Mix_Music* musicFor(const std::string& path);

    const MixerLibrary& _mixer;
    // Declared first so that it is destroyed last, after every chunk and track.
    std::unique_ptr<Device> _device;
    std::unordered_map<std::string, ChunkPtr> _effects;
    std::unordered_map<std::string, MusicPtr> _tracks;
    std::string _currentTrack;
};

} // namespace engine
