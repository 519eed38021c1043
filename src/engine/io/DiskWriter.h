// The one thread that writes files for the main thread, in the order the work was handed over.
//
// A frame never waits on the disk: it hands over a job that owns everything it needs (texts
// ready to write, copies of values) and goes on. The writer runs the jobs one at a time, oldest
// first, so that a later write of a file always lands after an earlier one. A job names the
// files it replaces whole; when it is handed over, every queued job that has not started and
// whose files are all among its own is dropped, since this one writes each of them again with
// newer contents. Jobs report their own outcome (a job has no result of its own).
//
// Only the host's background and quit, loads that must read what was written, and tests wait
// for it, with waitIdle(). The thread starts with the first job and is joined at process exit
// once the queued jobs have run; a job handed over after that runs at once on the caller. A
// child made by fork() has no writer thread: its first job starts one of its own.
//
// One process-wide instance; submit and wait from the main thread.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DiskWriter
{
public:
    static DiskWriter* getInstance();

    using Job = std::function<void()>;
    // Queues `job`, which replaces each of `files` whole (full paths).
    void submit(std::vector<std::string> files, Job job);
    // Returns once every job handed over so far has run (or was dropped for a newer one). Never
    // call it from a job. Ends a hold first.
    void waitIdle();

    // Tests: while held, jobs wait in the queue (where newer ones still replace them), so that a
    // test can see what the main thread did alone before it lets the writer go on.
    void holdForTesting();
    void releaseForTesting();

    struct Counts
    {
        uint64_t run = 0;
        uint64_t replaced = 0; // dropped from the queue for a newer job
    };
    Counts counts();

    DiskWriter(const DiskWriter&) = delete;
    DiskWriter& operator=(const DiskWriter&) = delete;

private:
    friend class ProcessSingleton<DiskWriter>;
    DiskWriter();
    // Only the process reset destroys it, once the queue has run.
    ~DiskWriter();
    void beforeProcessReset() { waitIdle(); }
    // At exit: the queued jobs run and the thread stops before the statics they use go.
    void shutdownAtExit();
    struct Impl;
    // The queue and thread of this process; after a fork() the parent's stay behind, unused.
    Impl& impl();
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
