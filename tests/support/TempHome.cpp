/*
 * Points the home variables at a folder inside the test's data directory and puts the old values
 * back on destruction. The folder itself is not deleted here.
 */
#include "support/TempHome.h"

#include "support/TempDataDir.h"

#include <cstdlib>
#include <filesystem>

namespace engine::test {

namespace {

bool remember(const char* name, std::string& value)
{
    // The result tells an unset variable from an empty one, so restore() knows whether to set or
    // unset it. The value is copied because a later setenv() may invalidate getenv()'s pointer.
    const char* current = std::getenv(name);
    if (current == nullptr) {
        return false;
    }
    value = current;
    return true;
}

void restore(const char* name, bool had, const std::string& value)
{
    if (had) {
        ::setenv(name, value.c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

} // namespace

TempHome::TempHome(const TempDataDir& data) : _path(data.file("home"))
{
    std::filesystem::create_directories(_path);
    _hadHome = remember("HOME", _home);
    _hadConfigHome = remember("XDG_CONFIG_HOME", _configHome);
    ::setenv("HOME", _path.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
}

TempHome::~TempHome()
{
    restore("HOME", _hadHome, _home);
    restore("XDG_CONFIG_HOME", _hadConfigHome, _configHome);
}

} // namespace engine::test
