// A shared picture kept on the desktop: copied into a folder under a name that says when it was
// shared ("Vexel 2027-01-02 14-03-22.png", local time; no ':' so that every file system and
// file manager takes it), never over another file: a name that is taken gets "-2", "-3", ...
// The copy is exclusive and whole or absent (FileUtils::copyFileExclusively).
//
// Safe to call from a worker thread.
#pragma once

#include <ctime>
#include <string>

namespace platform {

class SharedPicture
{
public:
    static constexpr const char* kNamePrefix = "Vexel ";
    static constexpr int kMostNames = 1000; // names tried for one second before giving up

    // `attempt` 1 is the plain name, 2 and on add "-<attempt>"; `extension` with its dot.
    static std::string nameFor(std::time_t when, int attempt, const std::string& extension);

    struct Kept
    {
        bool ok = false;
        std::string path; // the copy, when ok
        std::string error; // what went wrong, when not
    };
    // Copies the file at `source` into `folder` under the first free name for `when`.
    static Kept keep(const std::string& source, const std::string& folder, std::time_t when);
};

} // namespace platform
