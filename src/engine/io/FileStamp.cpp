/*
 * Takes a file's stamp with stat(), which follows a link to its target.
 */
#include "engine/io/FileStamp.h"

#include <sys/stat.h>

namespace engine {

std::optional<FileStamp> FileStamp::of(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // Widened before multiplying; 2 s and 5 ns make 2000000005.
    return FileStamp{static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                     static_cast<int64_t>(info.st_size)};
}

} // namespace engine
