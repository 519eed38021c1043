// Writes one small file off the main thread: each write() hands over the file's whole new text,
// and an engine worker (TaskPool) replaces the file with it atomically through FileUtils' one
// writer, so a kill leaves the last text that was written, whole. One write at a time and in
// order: texts handed over while one is being written are merged into the newest, which is the
// only one that still matters. flush() waits for the newest (quitting waits for it).
//
// Kept to this one small class so that it can give way to another ordered writer. Main thread
// only, except the worker it starts; the writer may go before its work is done (the work holds
// what it needs).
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
    // Waits until the newest text handed over has been written, writing it here when no worker
    // has taken it (a task pool that is shut down takes none); false (logged) when that write
    // failed, true when there was nothing to write.
    bool flush();

private:
    struct State;
    std::string _path;
    std::shared_ptr<State> _state;
};

} // namespace platform
