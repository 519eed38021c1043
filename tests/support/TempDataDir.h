// A fresh, empty writable directory for one test: made under the system's temporary folder,
// set as FileUtils' writable path and as $VEXEL_DATA_DIR (so that programs a test starts use it
// too), and removed with everything in it when the fixture goes away. No test touches the
// player's real data.
//
//   engine::test::TempDataDir data;
//   engine::UserDefault::getInstance()->setIntegerForKey("k", 1);   // lands in data.path()
//
// On destruction pending settings are flushed into the directory before it goes, so that the
// store's exit handler has nothing left to write. The writable path keeps naming the removed
// directory: a late write then fails instead of reaching the real user data.
#pragma once

#include <string>
#include <vector>

namespace engine::test {

class TempDataDir
{
public:
    TempDataDir();
    ~TempDataDir();
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    // Absolute, ends with '/'.
    const std::string& path() const { return _path; }
    // path() + name.
    std::string file(const std::string& name) const { return _path + name; }

private:
    std::string _path;
    std::string _previousDataDir;
    bool _hadDataDir = false;
};

// The names of the entries of `dir` (files and folders, without the path), sorted.
std::vector<std::string> namesIn(const std::string& dir);

// A process id that no process can have (one above the kernel's limit), for files "left by a
// writer that died". The id of a child that just ended is not safe: with a small pid_max and a
// busy parallel suite it is soon given to another process.
int unusedProcessId();

} // namespace engine::test
