// A home folder of the test's own, so that what the desktop host keeps in the user's folders
// (shared pictures in ~/Pictures, through xdg-user-dir) lands under it and never in the real
// one: $HOME names a fresh folder, and XDG_CONFIG_HOME (where xdg-user-dir reads the user's
// folder names) is unset. Both come back as they were when it goes; the folder goes with the
// TempDataDir it is made in.
//
//   engine::test::TempDataDir data;
//   engine::test::TempHome home(data);   // home.path() == data.file("home")
#pragma once

#include <string>

namespace engine::test {

class TempDataDir;

class TempHome
{
public:
    explicit TempHome(const TempDataDir& data);
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    // Absolute, without a trailing '/'.
    const std::string& path() const { return _path; }

private:
    std::string _path;
    std::string _home;
    std::string _configHome;
    bool _hadHome = false;
    bool _hadConfigHome = false;
};

} // namespace engine::test
