// A file's modification time and size when it was read, to tell later whether it changed on
// disk since (the texture cache reloading a rewritten file, a texture re-reading its file after
// the renderer was lost).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

struct FileStamp
{
    int64_t modifiedNanoseconds = 0;
    int64_t size = 0;

    // nullopt when the file cannot be reached.
    [[nodiscard]] static std::optional<FileStamp> of(const std::string& path);
    bool operator==(const FileStamp&) const = default;
};

} // namespace engine
