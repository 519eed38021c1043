// Asks xdg-user-dir where one of the user's folders is ("PICTURES" -> "/home/ana/Bilder"), as
// the desktop and its file manager know it. The program is started directly with its arguments
// (posix_spawnp: no shell, so nothing in them is interpreted), with no input, its errors
// dropped, and a limited time and length for its answer. It answers with the home folder
// itself when the folder is not set; the caller decides what that means.
//
// Safe to call from a worker thread.
#pragma once

#include <optional>
#include <string>

namespace platform {

class XdgUserDir
{
public:
    static constexpr const char* kProgram = "xdg-user-dir";
    static constexpr int kTimeoutMilliseconds = 2000;

    // The folder, or nullopt when the program is missing, fails, takes longer than the time
    // given (it is then killed) or answers anything but one absolute path on one line.
    [[nodiscard]] static std::optional<std::string> query(const std::string& name,
                                                          const std::string& program = kProgram,
                                                          int timeoutMilliseconds = kTimeoutMilliseconds);
};

} // namespace platform
