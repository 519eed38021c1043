// The audio backend that really plays: SDL_mixer on the default output device.
//
// It owns the device for its whole life (open() opens it, the destructor closes it), the decoded
// effects cached by the name the game uses, and the background tracks it has loaded. Every
// SDL_mixer resource sits in an RAII owner, so replacing the backend releases everything.
// Failures (a missing file, no free channel) log the name and play nothing: sound is never worth
// stopping the game for.
#pragma once

#include "engine/AudioEngine.h"

#include "engine/SdlHandles.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class SdlMixerAudioBackend : public AudioBackend
{
public:
    // Opens SDL audio and SDL_mixer with MP3, OGG and WAV decoding; nullptr (one log line) when no
    // output device can be opened.
    static std::unique_ptr<SdlMixerAudioBackend> open();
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
    using ChunkPtr = sdl::ChunkPtr;
    using MusicPtr = sdl::MusicPtr;

    explicit SdlMixerAudioBackend(std::unique_ptr<Device> device);
    // The cached effect or track, loading it on first use; nullptr (logged) when it cannot load.
    Mix_Chunk* effectFor(const std::string& path);
    Mix_Music* musicFor(const std::string& path);

    // Declared first so that it is destroyed last, after every chunk and track.
    std::unique_ptr<Device> _device;
    std::unordered_map<std::string, ChunkPtr> _effects;
    std::unordered_map<std::string, MusicPtr> _tracks;
    std::string _currentTrack;
};

} // namespace engine
