#include "platform/BackgroundFileWriter.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"

#include <mutex>
#include <optional>
#include <utility>

namespace platform {

struct BackgroundFileWriter::State
{
    std::string path;
    // Held by whoever writes the file, for the whole take-and-write, so that a text taken later,
    // which is always newer, is also written later.
    std::mutex writing;
    std::mutex mutex; // guards the two below
    std::optional<std::string> pending;
    bool taskQueued = false;
    bool lastWriteOk = true;

    // Writes the pending text, if any; false only when a write failed.
    bool writePending()
    {
        const std::lock_guard writeLock(writing);
        std::optional<std::string> text;
        {
            const std::lock_guard lock(mutex);
            text.swap(pending);
        }
        if (!text) {
            return true;
        }
        const bool ok = engine::FileUtils::getInstance()->writeStringToFile(*text, path);
        if (!ok) {
            engine::log::error("host", "could not write %s; the next change tries again", path.c_str());
        }
        const std::lock_guard lock(mutex);
        lastWriteOk = ok;
        return ok;
    }

    // The worker's loop: until nothing is pending, and then the next write queues a new task.
    void drain()
    {
        for (;;) {
            {
                const std::lock_guard lock(mutex);
                if (!pending) {
                    taskQueued = false;
                    return;
                }
            }
            writePending();
        }
    }
};

BackgroundFileWriter::BackgroundFileWriter(std::string path)
    : _path(std::move(path)), _state(std::make_shared<State>())
{
    _state->path = _path;
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    flush();
}

void BackgroundFileWriter::write(std::string text)
{
    bool queue = false;
    {
        const std::lock_guard lock(_state->mutex);
        _state->pending = std::move(text);
        queue = !_state->taskQueued;
        _state->taskQueued = true;
    }
    if (queue) {
        engine::TaskPool::getInstance()->enqueue([state = _state] { state->drain(); });
    }
}

bool BackgroundFileWriter::flush()
{
    // Waits for a write in progress, then writes what is still pending itself.
    const bool ok = _state->writePending();
    const std::lock_guard lock(_state->mutex);
    return ok && _state->lastWriteOk;
}

} // namespace platform
