/*
 * Supplies the process-wide audio engine and a silent backend that stores each request instead of
 * sounding it. The engine starts on that recording backend, and installMixerBackend swaps in
 * SDL_mixer once it has opened. The recorder also tracks whether music would be playing, paused or
 * stopped, so state queries answer without a sound device.
 */
#include "engine/AudioEngine.h"

#include "engine/SdlMixerAudioBackend.h"

namespace engine {

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path)
{
    _requests.push_back({AudioRequest::Kind::PreloadMusic, path});
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    AudioRequest request{AudioRequest::Kind::PlayMusic, path};
    request.loop = loop;
    _requests.push_back(request);
    _musicState = MusicState::Playing;
}

void RecordingAudioBackend::stopBackgroundMusic(bool /*releaseData*/)
{
    _requests.push_back({AudioRequest::Kind::StopMusic, {}});
    _musicState = MusicState::Stopped;
}

void RecordingAudioBackend::pauseBackgroundMusic()
{
    _requests.push_back({AudioRequest::Kind::PauseMusic, {}});
    // Only playing music can become paused. Without this check, stop, pause, resume would end in
    // Playing although nothing was started again.
    if (_musicState == MusicState::Playing) {
        _musicState = MusicState::Paused;
    }
}

void RecordingAudioBackend::resumeBackgroundMusic()
{
    _requests.push_back({AudioRequest::Kind::ResumeMusic, {}});
    // As with SDL_mixer, only a paused track resumes; a stopped one stays silent.
    if (_musicState == MusicState::Paused) {
        _musicState = MusicState::Playing;
    }
}

bool RecordingAudioBackend::isBackgroundMusicPlaying() const
{
    return _musicState == MusicState::Playing;
}

void RecordingAudioBackend::preloadEffect(const std::string& path)
{
    _requests.push_back({AudioRequest::Kind::PreloadEffect, path});
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                               float gain)
{
    _requests.push_back({AudioRequest::Kind::PlayEffect, path, loop, pitch, pan, gain});
    // Each call takes a fresh id, even for a path played before, so two plays of one sound can be
    // told apart.
    return _nextId++;
}

void RecordingAudioBackend::unloadEffect(const std::string& path)
{
    _requests.push_back({AudioRequest::Kind::UnloadEffect, path});
}

// Filters the request log down to effect plays, in the order they were made; an effect played
// twice appears twice, and preloads are left out.
std::vector<std::string> RecordingAudioBackend::playedEffects() const
{
    std::vector<std::string> paths;
    for (const AudioRequest& request : _requests) {
        if (request.kind == AudioRequest::Kind::PlayEffect) {
            paths.push_back(request.path);
        }
    }
    return paths;
}

AudioEngine* AudioEngine::getInstance()
{
    // Never destroyed: see the header.
    return engine::ProcessSingleton<AudioEngine>::get();
}

AudioEngine::AudioEngine() : _backend(std::make_unique<RecordingAudioBackend>())
{
}

bool AudioEngine::installMixerBackend()
{
    // A mixer that is already installed is kept, so a repeated call neither opens a second one nor
    // drops the first.
    if (dynamic_cast<SdlMixerAudioBackend*>(getInstance()->_backend.get())) {
        return true;
    }
    std::unique_ptr<SdlMixerAudioBackend> mixer = SdlMixerAudioBackend::open();
    if (!mixer) {
        return false;
    }
    // The swap comes only after a successful open; on failure the current backend stays in place
    // with its state.
    getInstance()->setBackend(std::move(mixer));
    return true;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    // Null falls back to a new recorder, so _backend is never empty. The previous backend is
    // destroyed here, which invalidates pointers obtained earlier from recording().
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

// Null while another kind of backend, such as the mixer, is installed.
RecordingAudioBackend* AudioEngine::recording()
{
    return dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

} // namespace engine
