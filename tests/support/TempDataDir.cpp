/*
 * Redirects the writable path and the data directory variable to a new directory, and undoes the
 * variable on destruction. Teardown depends on its order: unsaved settings are flushed, the disk
 * writer runs idle, and only then is the directory deleted.
 */
#include "support/TempDataDir.h"

#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace engine::test {

TempDataDir::TempDataDir()
{
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        base = "/tmp";
    }
    std::string pattern = (base / "vexel-test-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so it needs a writable, null-terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        // Cutting the six X's turns "/tmp/vexel-test-XXXXXX" into "/tmp/vexel-test-unusable/",
        // which is not created here.
        ADD_FAILURE() << "cannot create a temporary directory from " << pattern;
        // Still somewhere harmless rather than the real data directory.
        _path = pattern.substr(0, pattern.size() - 6) + "unusable/";
    } else {
        _path = std::string(buffer.data()) + "/";
    }
    if (const char* previous = std::getenv("VEXEL_DATA_DIR"); previous != nullptr) {
        _hadDataDir = true;
        _previousDataDir = previous;
    }
    ::setenv("VEXEL_DATA_DIR", _path.c_str(), 1);
    FileUtils::getInstance()->setWritablePath(_path);
}

TempDataDir::~TempDataDir()
{
    UserDefault* store = UserDefault::getInstance();
    if (store->hasUnsavedChanges()) {
        store->flushOrKeepPending();
    }
    // Nothing handed to the writer may land after the directory has gone.
    DiskWriter::getInstance()->waitIdle();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
    if (_hadDataDir) {
        ::setenv("VEXEL_DATA_DIR", _previousDataDir.c_str(), 1);
    } else {
        ::unsetenv("VEXEL_DATA_DIR");
    }
}

std::vector<std::string> namesIn(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order, so sorting makes results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

int unusedProcessId()
{
    long pidMax = 4194304; // the largest limit Linux allows, should /proc not answer
    // If the file cannot be opened, the extraction leaves the preset value alone; a limit of 32768
    // gives 32769.
    std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
    return static_cast<int>(pidMax + 1);
}

} // namespace engine::test
