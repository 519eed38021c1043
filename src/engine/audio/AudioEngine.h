// Background music and sound effects behind one interface. A device backend (SDL_mixer's, in
// backends/) plays them; the recording backend plays nothing and remembers the latest requests (tests, and
// machines without an audio device, where the engine falls back to it for the whole run).
//
// AudioEngine is a process-wide singleton that is never destroyed: the SDL_mixer device must not
// be torn down during static destruction, after the platform layer may already have shut SDL
// down. Paths are resource names ("Sounds/x.mp3") resolved through FileUtils by the backend that
// reads files.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    // releaseData = also free the decoded track.
    virtual void stopBackgroundMusic(bool releaseData) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for the playing sound (0 when it could not play).
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

// One remembered request of the recording backend.
struct AudioRequest
{
    enum class Kind
    {
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PreloadEffect,
        PlayEffect,
        UnloadEffect,
    };
    Kind kind;
    std::string path;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

class RecordingAudioBackend : public AudioBackend
{
public:
    // Requests remembered at most: a run without an audio device plays for hours, and every drop
    // plays a sound. Past this many, the older half is forgotten.
    static constexpr size_t kMaxRequests = 4096;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    // True after a play until a stop or a pause; a resume brings back only a paused track, as
    // SDL_mixer does.
    bool isBackgroundMusicPlaying() const override;
    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void unloadEffect(const std::string& path) override;

    // In order, since the last clear() (the latest kMaxRequests at least).
    const std::vector<AudioRequest>& requests() const { return _requests; }
    // The background track last asked for since the last clear(), while it plays or is paused;
    // false when none is.
    [[nodiscard]] bool currentMusic(std::string& path, bool& loop, bool& paused) const;
    // Paths of the effects played, in order.
    std::vector<std::string> playedEffects() const;
    void clear();

private:
    enum class MusicState
    {
        Stopped,
        Playing,
        Paused,
    };
    void remember(AudioRequest request);

    std::vector<AudioRequest> _requests;
    // The last PlayMusic request, kept apart so that forgetting old requests keeps it.
    std::optional<AudioRequest> _lastPlay;
    MusicState _musicState = MusicState::Stopped;
    unsigned int _nextId = 1;
};

class AudioEngine
{
public:
    static AudioEngine* getInstance();

    // Opens a backend that plays on a sound device (SDL_mixer's: SdlMixerAudioBackend); nullptr,
    // after its own log line, when no device can be opened.
    using DeviceOpener = std::function<std::unique_ptr<AudioBackend>()>;
    // Opens the device now and installs its backend. Returns false, keeping the current backend,
    // when no device can be opened. Installing a device again while one is in place changes
    // nothing and returns true.
    [[nodiscard]] bool installDevice(const DeviceOpener& open);

    // Opens the device as installDevice() does, but on a worker thread: a device that fails can
    // take a tenth of a second, which the first frame should not wait for. The current backend
    // takes every request meanwhile; pollOpenedDevice() installs the device's once open. A
    // second call while one opening is under way, or with a device installed, does nothing.
    void openDeviceInBackground(DeviceOpener open);
    // Main thread, once a frame: installs the opened backend, which carries on the background
    // music asked for meanwhile. True when the device's backend was installed by this call.
    bool pollOpenedDevice();
    // Waits for an opening under way and installs its result (before SDL shuts down).
    void finishOpening();

    // Replaces the backend (the default is the recording one until the run loop installs
    // SDL_mixer's); nullptr installs a fresh recording backend, which also closes the device.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *_backend; }
    // The recording backend when it is the one installed, else nullptr.
    RecordingAudioBackend* recording();

    void preloadBackgroundMusic(const std::string& path) { _backend->preloadBackgroundMusic(path); }
    void playBackgroundMusic(const std::string& path, bool loop)
    {
        _backend->playBackgroundMusic(path, loop);
    }
    void stopBackgroundMusic(bool releaseData = false) { _backend->stopBackgroundMusic(releaseData); }
    void pauseBackgroundMusic() { _backend->pauseBackgroundMusic(); }
    void resumeBackgroundMusic() { _backend->resumeBackgroundMusic(); }
    bool isBackgroundMusicPlaying() const { return _backend->isBackgroundMusicPlaying(); }
    void preloadEffect(const std::string& path) { _backend->preloadEffect(path); }
    unsigned int playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f)
    {
        return _backend->playEffect(path, loop, pitch, pan, gain);
    }
    void unloadEffect(const std::string& path) { _backend->unloadEffect(path); }

private:
    friend class engine::ProcessSingleton<AudioEngine>;
    AudioEngine();
    // Only a test's reset destroys it; an opening under way is waited for first.
    ~AudioEngine();
    // Makes `device` the backend, replaying the music the current backend was asked to play.
    void adopt(std::unique_ptr<AudioBackend> device);

    std::unique_ptr<AudioBackend> _backend;
    // The backend plays on a sound device (installDevice or an opening installed it).
    bool _onDevice = false;
    std::thread _opener;
    std::atomic<bool> _openerDone{false};
    // Written by the opener before _openerDone, read on the main thread after it.
    std::unique_ptr<AudioBackend> _opened;
};

} // namespace engine
