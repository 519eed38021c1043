/*
 * Picks the writable directory and the resource root by trying sources in order of preference, the
 * first usable one winning. Environment variables come first, then places worked out from the home
 * directory or the program's own location, then a fixed fallback. Choosing a path creates nothing;
 * createDataDirectory() does that as a separate step.
 */
#include "engine/io/DefaultFolders.h"

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <pwd.h> // Required for: getpwuid(), the home directory when $HOME is unset
#include <sys/stat.h> // Required for: mkdir()
#include <unistd.h> // Required for: getuid()

namespace engine::folders {

namespace {

constexpr const char* kTag = "files";

// An unset variable and one set to nothing both come back empty, so callers fall through to their
// next source.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The error_code overload does not throw; a missing or unreachable path simply counts as no
// directory.
bool isDirectory(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

std::string homeDirectory()
{
    std::string home = environment("HOME");
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    return home;
}

std::string executableDirectory()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Empty on failure, which makes defaultResourceRoot() skip the folders near the program.
    return error ? std::string() : withTrailingSlash(exe.parent_path().string());
}

} // namespace

std::string withTrailingSlash(std::string path)
{
    // An empty path becomes "/", the root, so callers rule out empty values first where that
    // matters.
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path;
}

std::string absolutePath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalizing works on the text alone, without looking at links: "/opt/game/bin/../resources"
    // becomes "/opt/game/resources".
    return error ? path : absolute.lexically_normal().string();
}

std::string defaultWritablePath()
{
    if (std::string dir = environment("VEXEL_DATA_DIR"); !dir.empty()) {
        // Returned just as it was set; FileUtils::getWritablePath() makes it absolute and adds the
        // slash.
        return dir;
    }
    const std::string& folder = AppIdentity::current().dataFolder;
    // The XDG rules ignore a relative $XDG_DATA_HOME.
    if (std::string xdg = environment("XDG_DATA_HOME"); !xdg.empty() && xdg.front() == '/') {
        return withTrailingSlash(xdg) + folder + "/";
    }
    if (std::string home = homeDirectory(); !home.empty()) {
        return withTrailingSlash(home) + ".local/share/" + folder + "/";
    }
    log::warn(kTag, "no home directory; keeping data in ./%s-data/", folder.c_str());
    return folder + "-data/";
}

std::string defaultResourceRoot(const std::vector<std::string>& foldersNearProgram)
{
    // Taken without checking that it exists, so a mistyped override does not fall back to another
    // folder.
    if (std::string dir = environment("VEXEL_RESOURCE_DIR"); !dir.empty()) {
        return withTrailingSlash(absolutePath(dir));
    }
    // The program's path has its links resolved, so a ".." leads where the program really is.
    if (const std::string exeDir = executableDirectory(); !exeDir.empty()) {
        for (const std::string& folder : foldersNearProgram) {
            if (const std::string dir = absolutePath(exeDir + folder); isDirectory(dir)) {
                return withTrailingSlash(dir);
            }
        }
    }
#ifdef VEXEL_BUILD_RESOURCE_DIR
    return withTrailingSlash(VEXEL_BUILD_RESOURCE_DIR);
#else
    return withTrailingSlash(absolutePath("resources"));
#endif
}

void createDataDirectory(const std::string& path)
{
    // Starts at 1 to skip the root slash and makes one folder per later slash: "/a/b/" makes "/a",
    // then "/a/b". Without the trailing slash, "b" would not be made.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            log::warn(kTag, "cannot create the data directory %s: %s", prefix.c_str(), std::strerror(errno));
            return;
        }
    }
    // mkdir() also says EEXIST when a plain file has the name, so the end result is checked here.
    if (!isDirectory(path)) {
        log::warn(kTag, "the data directory %s is not a directory", path.c_str());
    }
}

} // namespace engine::folders
