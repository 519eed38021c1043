/*
 * Keeps one remembered track path and consults the player's settings before starting any sound.
 * The path is recorded even while music is off, so playBackground() without arguments can start
 * that track later.
 */
#include "shell/SoundHelper.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "storage/Setting.h"

engine::ProcessValue<std::string> SoundHelper::_currentSound;

void SoundHelper::setCurrentBackground(const std::string& path)
{
    _currentSound = path;
}

void SoundHelper::playBackground()
{
    Setting* setting = Setting::getInstance();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (!setting->isMusicEnabled() || audio->isBackgroundMusicPlaying()) {
        return;
    }
    if (_currentSound.get().empty()) {
        engine::log::warn("sound", "playBackground before a background track was set; nothing to play");
        return;
    }
    audio->playBackgroundMusic(_currentSound, setting->getContinuePlayMusic());
}

void SoundHelper::playBackground(const std::string& path)
{
    // Compares with the remembered path, not with what is audible: after
    // setCurrentBackground(path), this call starts nothing and the form without arguments is
    // needed.
    if (path == _currentSound.get()) {
        return;
    }
    if (Setting::getInstance()->isMusicEnabled()) {
        engine::AudioEngine::getInstance()->playBackgroundMusic(path, true);
    }
    _currentSound = path;
}

void SoundHelper::stopBackground()
{
    // The remembered path stays, so playBackground() can start the same track again.
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
}

void SoundHelper::pauseBackground()
{
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void SoundHelper::resumeBackground()
{
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void SoundHelper::playEffect(const std::string& path)
{
    // Read on each call, so a changed setting applies from the next effect on.
    if (!Setting::getInstance()->isSoundEnabled()) {
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(path, false, kEffectPitch, kEffectPan, kEffectGain);
}
