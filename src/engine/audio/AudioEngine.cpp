/*
 * Sends music and effect requests to one current backend, which at first only records them. A
 * device can be opened at once or on a worker thread; in the second case the recording backend
 * keeps taking requests until pollOpenedDevice() or finishOpening() joins the worker and hands its
 * result to adopt(), which starts the recorded music on the device. The worker touches only
 * _opened and _openerDone, so _backend and _onDevice need no lock as long as one thread makes the
 * other calls.
 */
#include "engine/audio/AudioEngine.h"

#include <cstddef>
#include <utility>

namespace engine {

void RecordingAudioBackend::remember(AudioRequest request)
{
    // Dropping half at once keeps the cost of shifting the vector rare: at 4096 entries the oldest
    // 2048 go, and the push below leaves 2049.
    if (_requests.size() >= kMaxRequests) {
        _requests.erase(_requests.begin(), _requests.begin() + static_cast<std::ptrdiff_t>(kMaxRequests / 2));
    }
    _requests.push_back(std::move(request));
}

void RecordingAudioBackend::clear()
{
    // _musicState is left as it is, so a track may still count as playing after this, while
    // currentMusic() returns false because _lastPlay is empty.
    _requests.clear();
    _lastPlay.reset();
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& path)
{
    remember({AudioRequest::Kind::PreloadMusic, path});
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    AudioRequest request{AudioRequest::Kind::PlayMusic, path};
    request.loop = loop;
    // Copied before the request is moved into the list, since the moved-from path could not be
    // relied on afterwards.
    _lastPlay = request;
    remember(std::move(request));
    _musicState = MusicState::Playing;
}

void RecordingAudioBackend::stopBackgroundMusic(bool /*releaseData*/)
{
    remember({AudioRequest::Kind::StopMusic, {}});
    _musicState = MusicState::Stopped;
}

void RecordingAudioBackend::pauseBackgroundMusic()
{
    remember({AudioRequest::Kind::PauseMusic, {}});
    // Only a playing track becomes paused. Without this check, a pause after a stop would let a
    // later resume report music as playing.
    if (_musicState == MusicState::Playing) {
        _musicState = MusicState::Paused;
    }
}

void RecordingAudioBackend::resumeBackgroundMusic()
{
    remember({AudioRequest::Kind::ResumeMusic, {}});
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
    remember({AudioRequest::Kind::PreloadEffect, path});
}

unsigned int RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                               float gain)
{
    remember({AudioRequest::Kind::PlayEffect, path, loop, pitch, pan, gain});
    // Ids count up from 1, because 0 tells the caller that the sound could not play.
    return _nextId++;
}

void RecordingAudioBackend::unloadEffect(const std::string& path)
{
    remember({AudioRequest::Kind::UnloadEffect, path});
}

bool RecordingAudioBackend::currentMusic(std::string& path, bool& loop, bool& paused) const
{
    // The output arguments are left untouched when false is returned.
    if (_musicState == MusicState::Stopped || !_lastPlay) {
        return false;
    }
    path = _lastPlay->path;
    loop = _lastPlay->loop;
    paused = _musicState == MusicState::Paused;
    return true;
}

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

AudioEngine::~AudioEngine()
{
    if (_opener.joinable()) {
        _opener.join();
    }
}

bool AudioEngine::installDevice(const DeviceOpener& open)
{
    if (_onDevice) {
        return true;
    }
    std::unique_ptr<AudioBackend> device = open();
    if (!device) {
        return false;
    }
    // setBackend() resets _onDevice, so the flag has to be set after it.
    setBackend(std::move(device));
    _onDevice = true;
    return true;
}

void AudioEngine::openDeviceInBackground(DeviceOpener open)
{
    // A thread stays joinable after its function returns, so an opening that has finished but was
    // not yet collected also blocks a new one.
    if (_opener.joinable() || _onDevice) {
        return;
    }
    _openerDone = false;
    _opener = std::thread([this, open = std::move(open)] {
        _opened = open();
        _openerDone.store(true, std::memory_order_release);
    });
}

bool AudioEngine::pollOpenedDevice()
{
    // The acquire load pairs with the worker's release store, making _opened visible here. Until
    // the flag is set this returns at once, so the frame never waits for the device.
    if (!_opener.joinable() || !_openerDone.load(std::memory_order_acquire)) {
        return false;
    }
    // The worker has nothing left to do but return, so the join is short. It also makes _opener
    // unjoinable, which allows another opening if this one failed.
    _opener.join();
    if (!_opened) {
        return false;
    }
    adopt(std::move(_opened));
    return true;
}

void AudioEngine::finishOpening()
{
    if (_opener.joinable()) {
        // The join itself makes the worker's write to _opened visible, so _openerDone need not be
        // read.
        _opener.join();
        if (_opened) {
            adopt(std::move(_opened));
        }
    }
}

void AudioEngine::adopt(std::unique_ptr<AudioBackend> device)
{
    std::string path;
    bool loop = false;
    bool paused = false;
    const RecordingAudioBackend* const before = recording();
    // The track is copied out before _backend is replaced, since that destroys the object `before`
    // points to.
    const bool music = before && before->currentMusic(path, loop, paused);
    _backend = std::move(device);
    _onDevice = true;
    if (music) {
        _backend->playBackgroundMusic(path, loop);
        if (paused) {
            _backend->pauseBackgroundMusic();
        }
    }
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend)
{
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    _onDevice = false;
}

RecordingAudioBackend* AudioEngine::recording()
{
    return dynamic_cast<RecordingAudioBackend*>(_backend.get());
}

} // namespace engine
