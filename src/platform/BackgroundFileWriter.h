// Writes one small file off the main thread: each write() hands over the file's whole new text
// to the engine's one disk writer (DiskWriter), which replaces the file with it atomically through
// FileUtils, so a kill leaves the last text that was written, whole. Writes land in order, after
// the game's own saves handed over before them; a text not yet written when a newer one comes is
// dropped, since only the newest still matters. flush() waits for the writer (quitting waits for
// it).
//
// Main thread only; the writer may go before its work is done (the work holds what it needs).
#pragma once

#include <memory>
#include <string>

namespace platform {

class BackgroundFileWriter
{
public:
    explicit BackgroundFileWriter(std::string path);
    // Flushes.
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    const std::string& path() const { return _path; }
    void write(std::string text);
    // Waits until the newest text handed over has been written; false (logged) when that write
    // failed, true when there was nothing to write.
    bool flush();

private:
    struct State;
    std::string _path;
    std::shared_ptr<State> _state;
};

} // namespace platform
