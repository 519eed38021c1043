/*
 * Picks the folder for a shared picture by trying candidates in order of preference and returning
 * the first that is a writable directory, along with which candidate it was. Paths are normalised
 * first so that they can be compared as text.
 */
#include "platform/PictureFolder.h"

#include <cstdlib>
#include <vector>

#include <pwd.h> // Required for: getpwuid_r(), the home folder when $HOME is unset
#include <sys/stat.h> // Required for: stat(), mkdir()
#include <unistd.h> // Required for: access(), getuid(), sysconf()

namespace platform {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    // The size test keeps the root: "/home/a//" becomes "/home/a", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

bool isDirectory(const std::string& path)
{
    // stat() follows symbolic links, so a link to a directory counts as one.
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool PictureFolder::isWritableFolder(const std::string& path)
{
    // Creating a file in a directory takes both write and search permission, hence W_OK and X_OK
    // together.
    return !path.empty() && isDirectory(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

PictureFolder::Choice PictureFolder::choose(const std::optional<std::string>& userPictures,
                                            const std::string& home, const std::string& writableDirectory)
{
    // A relative home is treated as none, since it would depend on the current directory.
    const std::string homeFolder =
        home.empty() || home.front() != '/' ? std::string() : withoutTrailingSlashes(home);
    if (userPictures && !userPictures->empty() && userPictures->front() == '/') {
        const std::string folder = withoutTrailingSlashes(*userPictures);
        if (folder != homeFolder && isWritableFolder(folder)) {
            return {folder, Source::UserPictures};
        }
    }
    if (!homeFolder.empty() && isDirectory(homeFolder)) {
        // For the root the prefix is emptied, which gives "/Pictures" and not "//Pictures".
        const std::string folder = (homeFolder == "/" ? std::string() : homeFolder) + "/" + kHomePictures;
        // The result of mkdir() is ignored because the check after it decides, even when another
        // process made the folder first.
        if (!isDirectory(folder)) {
            // 0777 less the umask, as any folder the user makes.
            static_cast<void>(::mkdir(folder.c_str(), 0777));
        }
        if (isWritableFolder(folder)) {
            return {folder, Source::HomePictures};
        }
    }
    return {withoutTrailingSlashes(writableDirectory), Source::WritableDirectory};
}

std::string PictureFolder::homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() returns -1 when the system suggests no size; 16384 is then used.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r() returns 0 even for an unknown user, leaving `found` null. The directory text
    // lies in `buffer`, so it is copied into the returned string.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return std::string();
}

} // namespace platform
