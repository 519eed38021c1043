// The libraries opened at their first use: every function the engine calls is found in the
// installed ones, and a missing library or function is refused with its name.
#include "engine/backends/SharedLibrary.h"
#include "engine/backends/CurlLibrary.h"
#include "engine/backends/MixerLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::test {
namespace {

// Through the tables the engine itself uses, which stay open to the end of the process as they
// do in the game: a library closed again takes with it the blocks its dependencies keep from
// their start (OpenMP's, under the mixer's MIDI synthesiser), which the leak checker then reports
// against a module it can no longer name.
TEST(SharedLibrary, TheInstalledSoundAndWebLibrariesHaveEveryFunctionTheEngineCalls)
{
    const MixerLibrary* mixer = MixerLibrary::get();
    ASSERT_NE(mixer, nullptr);
    EXPECT_NE(mixer->playChannel, nullptr);
    const CurlLibrary* curl = CurlLibrary::get();
    ASSERT_NE(curl, nullptr);
    EXPECT_NE(curl->multiWakeup, nullptr);
    EXPECT_STREQ(curl->easyStrerror(CURLE_OK), "No error");
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsRefusedByName)
{
    const struct
    {
        bool (*load)(const char* fileName, std::string& why);
        const char* fileName;
        const char* named; // in the reason
    } cases[] = {
        {[](const char* name, std::string& why) { return MixerLibrary::load(name, why) != nullptr; },
         "libvexel-no-such-mixer.so.0", "libvexel-no-such-mixer.so.0"},
        {[](const char* name, std::string& why) { return CurlLibrary::load(name, why) != nullptr; },
         "libvexel-no-such-curl.so.4", "libvexel-no-such-curl.so.4"},
        // SDL itself lacks SDL_mixer's functions: the first one looked up is named.
        {[](const char* name, std::string& why) { return MixerLibrary::load(name, why) != nullptr; },
         "libSDL2-2.0.so.0", "Mix_Init"},
        {[](const char* name, std::string& why) { return CurlLibrary::load(name, why) != nullptr; },
         "libSDL2-2.0.so.0", "curl_global_init"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        std::string why;
        EXPECT_FALSE(c.load(c.fileName, why));
        EXPECT_NE(why.find(c.named), std::string::npos) << why;
    }
}

} // namespace
} // namespace engine::test
