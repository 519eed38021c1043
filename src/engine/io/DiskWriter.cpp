#include "engine/io/DiskWriter.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

#include <pthread.h> // Required for: pthread_setname_np(), the thread's name in top and gdb
#include <unistd.h> // Required for: getpid(), telling a forked child from its parent

namespace engine {

namespace {

constexpr const char* kTag = "writer";

void runLogged(const DiskWriter::Job& job)
{
    try {
        job();
    } catch (const std::exception& error) {
        log::error(kTag, "a disk job failed: %s", error.what());
    } catch (...) {
        log::error(kTag, "a disk job failed with an unknown error");
    }
}

} // namespace

struct DiskWriter::Impl
{
    struct Queued
    {
        std::vector<std::string> files;
        Job job;
    };

    const pid_t owner = ::getpid();
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Queued> queue;
    std::thread thread;
    bool busy = false;
    bool held = false;
    bool stopped = false;
    Counts counts;

    void run();
    void stop();
    bool isIdle() const { return queue.empty() && !busy; }
};

void DiskWriter::Impl::run()
{
    // Named from inside: naming another thread writes a file under /proc, on the caller's thread.
    ::pthread_setname_np(::pthread_self(), "disk-writer");
    for (;;) {
        Queued next;
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [this] { return stopped || (!held && !queue.empty()); });
            // Jobs queued still run when the writer stops: a save handed over is a promise.
            if (queue.empty()) {
                return;
            }
            next = std::move(queue.front());
            queue.pop_front();
            busy = true;
        }
        runLogged(next.job);
        next = {}; // what the job held goes before the writer says it is idle
        {
            const std::lock_guard lock(mutex);
            busy = false;
            ++counts.run;
            if (queue.empty()) {
                idle.notify_all();
            }
        }
    }
}

void DiskWriter::Impl::stop()
{
    {
        const std::lock_guard lock(mutex);
        if (stopped) {
            return;
        }
        stopped = true;
        held = false;
    }
    wake.notify_all();
    if (thread.joinable()) {
        thread.join();
    }
}

DiskWriter* DiskWriter::getInstance()
{
    return ProcessSingleton<DiskWriter>::get();
}

DiskWriter::DiskWriter() : _impl(std::make_unique<Impl>())
{
    // The jobs write through the file access, which must outlive the writer: made first, it is
    // reset after it.
    FileUtils::getInstance();
}

DiskWriter::~DiskWriter()
{
    impl().stop();
}

void DiskWriter::shutdownAtExit()
{
    impl().stop();
}

DiskWriter::Impl& DiskWriter::impl()
{
    if (_impl->owner != ::getpid()) {
        // A forked child: the parent's queue and thread are not this process's. They are kept
        // for good (never joined nor freed: the thread does not exist here, and its lock may
        // have been held at the fork), and the child starts afresh.
        static auto* inherited = new std::vector<std::unique_ptr<Impl>>();
        inherited->push_back(std::move(_impl));
        _impl = std::make_unique<Impl>();
    }
    return *_impl;
}

void DiskWriter::submit(std::vector<std::string> files, Job job)
{
    Impl& writer = impl();
    std::vector<Impl::Queued> replaced;
    {
        std::unique_lock lock(writer.mutex);
        if (writer.stopped) {
            // Past the exit handler there is no thread left to hand it to: it is done now.
            ++writer.counts.run;
            lock.unlock();
            runLogged(job);
            return;
        }
        for (auto it = writer.queue.begin(); it != writer.queue.end();) {
            const bool covered =
                std::all_of(it->files.begin(), it->files.end(), [&](const std::string& file) {
                    return std::find(files.begin(), files.end(), file) != files.end();
                });
            if (covered) {
                replaced.push_back(std::move(*it));
                it = writer.queue.erase(it);
                ++writer.counts.replaced;
            } else {
                ++it;
            }
        }
        writer.queue.push_back({std::move(files), std::move(job)});
        if (!writer.thread.joinable()) {
            writer.thread = std::thread([&writer] { writer.run(); });
        }
    }
    writer.wake.notify_one();
}

void DiskWriter::waitIdle()
{
    Impl& writer = impl();
    std::unique_lock lock(writer.mutex);
    if (writer.held) {
        writer.held = false;
        writer.wake.notify_one();
    }
    writer.idle.wait(lock, [&writer] { return writer.isIdle(); });
}

void DiskWriter::holdForTesting()
{
    Impl& writer = impl();
    const std::lock_guard lock(writer.mutex);
    writer.held = true;
}

void DiskWriter::releaseForTesting()
{
    Impl& writer = impl();
    {
        const std::lock_guard lock(writer.mutex);
        writer.held = false;
    }
    writer.wake.notify_one();
}

DiskWriter::Counts DiskWriter::counts()
{
    Impl& writer = impl();
    const std::lock_guard lock(writer.mutex);
    return writer.counts;
}

} // namespace engine
