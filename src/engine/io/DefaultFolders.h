// Where the game's folders are when nobody names them: the writable directory by the XDG rules
// ($VEXEL_DATA_DIR, else $XDG_DATA_HOME/<data folder>/, else ~/.local/share/<data folder>/) and
// the resource root ($VEXEL_RESOURCE_DIR, else the first folder near the program that exists,
// else the build tree's), and making a data directory as those rules ask. Paths come back
// absolute with a trailing '/'. Any thread.
#pragma once

#include <string>
#include <vector>

namespace engine::folders {

std::string withTrailingSlash(std::string path);
// `path` made absolute and normal; as it is when that fails.
std::string absolutePath(const std::string& path);
std::string defaultWritablePath();
// `foldersNearProgram` are relative to the program's own folder, links resolved.
std::string defaultResourceRoot(const std::vector<std::string>& foldersNearProgram);
// mkdir -p with the mode the XDG rules ask of data directories: only the user's own (0700).
// Folders that already exist keep their mode; a failure is logged.
void createDataDirectory(const std::string& path);

} // namespace engine::folders
