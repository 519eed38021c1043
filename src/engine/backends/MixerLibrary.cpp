/*
 * Binds SDL_mixer's functions by name at run time into one object of function pointers, which also
 * holds the library they come from. load() fills such an object from a given file, all or nothing;
 * get() goes through openOncePerProcess() and passes the words for what the game does without
 * sound.
 */
#include "engine/backends/MixerLibrary.h"

namespace engine {

std::unique_ptr<MixerLibrary> MixerLibrary::load(const char* fileName, std::string& why)
{
    auto mixer = std::make_unique<MixerLibrary>();
    mixer->_library = SharedLibrary(fileName, why);
    const SharedLibrary& so = mixer->_library;
    // The chain stops at the first failure: no name is looked up in a library that did not open,
    // nor after a missing one.
    const bool bound =
        so.isOpen() && so.bind(mixer->init, "Mix_Init", why) && so.bind(mixer->quit, "Mix_Quit", why) &&
        so.bind(mixer->openAudio, "Mix_OpenAudio", why) &&
        so.bind(mixer->closeAudio, "Mix_CloseAudio", why) &&
        so.bind(mixer->allocateChannels, "Mix_AllocateChannels", why) &&
        so.bind(mixer->loadWAV, "Mix_LoadWAV", why) && so.bind(mixer->loadMUS, "Mix_LoadMUS", why) &&
        so.bind(mixer->freeChunk, "Mix_FreeChunk", why) && so.bind(mixer->freeMusic, "Mix_FreeMusic", why) &&
        so.bind(mixer->haltChannel, "Mix_HaltChannel", why) &&
        so.bind(mixer->haltMusic, "Mix_HaltMusic", why) && so.bind(mixer->playMusic, "Mix_PlayMusic", why) &&
        so.bind(mixer->pauseMusic, "Mix_PauseMusic", why) &&
        so.bind(mixer->resumeMusic, "Mix_ResumeMusic", why) &&
        so.bind(mixer->playingMusic, "Mix_PlayingMusic", why) &&
        so.bind(mixer->pausedMusic, "Mix_PausedMusic", why) &&
        so.bind(mixer->groupAvailable, "Mix_GroupAvailable", why) &&
        so.bind(mixer->groupOldest, "Mix_GroupOldest", why) && so.bind(mixer->volume, "Mix_Volume", why) &&
        so.bind(mixer->setPanning, "Mix_SetPanning", why) &&
        so.bind(mixer->playChannel, "Mix_PlayChannel", why);
    // One missing name drops the whole object, so holders of a non-null result need not check
    // single pointers.
    return bound ? std::move(mixer) : nullptr;
}

const MixerLibrary* MixerLibrary::get()
{
    return openOncePerProcess<MixerLibrary>("audio", "the game plays silently");
}

} // namespace engine
