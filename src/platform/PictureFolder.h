// Where a shared picture goes on the desktop: the user's pictures folder as xdg-user-dir names
// it; else ~/Pictures, made when it is missing (the folder the desktop itself would make for
// pictures); else the game's writable directory, which always exists. A folder counts only when
// it is a directory that can be written; xdg-user-dir's answer also only when it is not the
// home folder itself, which is what the program answers when no pictures folder is set.
//
// Safe to call from a worker thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

class PictureFolder
{
public:
    static constexpr const char* kHomePictures = "Pictures";

    enum class Source
    {
        UserPictures, // xdg-user-dir's answer
        HomePictures, // ~/Pictures
        WritableDirectory,
    };
    struct Choice
    {
        std::string path; // without a trailing '/'
        Source source = Source::WritableDirectory;
    };

    // `userPictures`: xdg-user-dir's answer, if any; `home`: the home folder (may be empty).
    static Choice choose(const std::optional<std::string>& userPictures, const std::string& home,
                         const std::string& writableDirectory);
    static bool isWritableFolder(const std::string& path);
    // $HOME, else the user database's home folder; empty when neither names one.
    static std::string homeFolder();
};

} // namespace platform
