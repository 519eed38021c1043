/*
 * Gives the process a scratch directory and puts input files into it. The first dataDir() call
 * builds one static Directory, which redirects the engine's writable path, silences logs and
 * installs the layer hooks. The file helpers ask dataDir() for their path, so they trigger that
 * setup too.
 */
#include "FuzzSupport.h"

#include "app/LayerHooks.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace vexel_fuzz {

namespace {

std::string makeDirectory()
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "vexel-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        std::fprintf(stderr, "fuzz: cannot create a temporary directory\n");
        std::abort();
    }
    // The trailing slash lets callers append a bare file name.
    return std::string(buffer.data()) + "/";
}

struct Directory
{
    Directory() : path(makeDirectory())
    {
        ::setenv("VEXEL_DATA_DIR", path.c_str(), 1);
        engine::FileUtils::getInstance()->setWritablePath(path);
        engine::log::setLevel(engine::log::Level::Silent);
        // The lower layers reach the higher ones through these, as in the game and the tests.
        LayerHooks::install();
    }
    ~Directory()
    {
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

const std::string& dataDir()
{
    static const Directory directory;
    return directory.path;
}

void writeDataFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(dataDir() + name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void removeDataFile(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove(dataDir() + name, ignored);
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    // abort() skips static destructors, so the directory stays on disk after a failure.
    std::abort();
}

} // namespace vexel_fuzz
