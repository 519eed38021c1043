#include "platform/BackgroundFileWriter.h"

#include "engine/base/Log.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"

#include <atomic>
#include <utility>

namespace platform {

struct BackgroundFileWriter::State
{
    // Set by the disk writer's thread, read on the main thread once it is idle.
    std::atomic<bool> lastWriteOk{true};
};

BackgroundFileWriter::BackgroundFileWriter(std::string path)
    : _path(std::move(path)), _state(std::make_shared<State>())
{
}

BackgroundFileWriter::~BackgroundFileWriter()
{
    static_cast<void>(flush()); // a failure is logged by the write itself
}

void BackgroundFileWriter::write(std::string text)
{
    // Naming the file lets the writer drop a text not yet written when a newer one comes.
    engine::DiskWriter::getInstance()->submit(
        {_path}, [state = _state, path = _path, text = std::move(text)] {
            const bool ok = engine::FileUtils::getInstance()->writeStringToFile(text, path);
            if (!ok) {
                engine::log::error("host", "could not write %s; the next change tries again", path.c_str());
            }
            state->lastWriteOk = ok;
        });
}

bool BackgroundFileWriter::flush()
{
    engine::DiskWriter::getInstance()->waitIdle();
    return _state->lastWriteOk;
}

} // namespace platform
