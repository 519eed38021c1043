// SDL_mixer, opened when the sound device is first opened (after the first frame) instead of at
// program start: it pulls in a dozen codec and sound-server libraries that the first frame does
// not need. The functions are the header's own, reached through this table.
//
// get() opens it once per process and never closes it; without it (not installed, or a version
// missing a function) get() says why in one log line and returns nullptr, and the game plays
// silently. Safe to call from any thread.
#pragma once

#include "engine/backends/SharedLibrary.h"

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>

namespace engine {

struct MixerLibrary
{
    static constexpr const char* kFileName = "libSDL2_mixer-2.0.so.0";

    static const MixerLibrary* get();
    // Opens the library at `fileName` and binds every function; nullptr with the reason in `why`.
    static std::unique_ptr<MixerLibrary> load(const char* fileName, std::string& why);

    decltype(&::Mix_Init) init = nullptr;
    decltype(&::Mix_Quit) quit = nullptr;
    decltype(&::Mix_OpenAudio) openAudio = nullptr;
    decltype(&::Mix_CloseAudio) closeAudio = nullptr;
    decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&::Mix_LoadWAV) loadWAV = nullptr;
    decltype(&::Mix_LoadMUS) loadMUS = nullptr;
    decltype(&::Mix_FreeChunk) freeChunk = nullptr;
    decltype(&::Mix_FreeMusic) freeMusic = nullptr;
    decltype(&::Mix_HaltChannel) haltChannel = nullptr;
    decltype(&::Mix_HaltMusic) haltMusic = nullptr;
    decltype(&::Mix_PlayMusic) playMusic = nullptr;
    decltype(&::Mix_PauseMusic) pauseMusic = nullptr;
    decltype(&::Mix_ResumeMusic) resumeMusic = nullptr;
    decltype(&::Mix_PlayingMusic) playingMusic = nullptr;
    decltype(&::Mix_PausedMusic) pausedMusic = nullptr;
    decltype(&::Mix_GroupAvailable) groupAvailable = nullptr;
    decltype(&::Mix_GroupOldest) groupOldest = nullptr;
    decltype(&::Mix_Volume) volume = nullptr;
    decltype(&::Mix_SetPanning) setPanning = nullptr;
    decltype(&::Mix_PlayChannel) playChannel = nullptr;

private:
    SharedLibrary _library;
};

} // namespace engine
