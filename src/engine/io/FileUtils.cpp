#include "engine/io/FileUtils.h"

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/io/DefaultFolders.h"
#include "engine/io/Plist.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h> // Required for: open() with O_EXCL, O_NOFOLLOW, O_NONBLOCK and O_TMPFILE; linkat()
#include <signal.h> // Required for: kill(pid, 0), telling a live writer from a crashed one
#include <sys/stat.h> // Required for: fstat(), the mode of a file being replaced
#include <unistd.h> // Required for: read(), write(), fsync(), close(), getpid()

namespace engine {

namespace {

constexpr const char* kTag = "files";
// "<target>.tmp-<pid>-<n>": the pid tells a crashed writer's leftovers from a live one's.
constexpr const char* kTemporaryMarker = ".tmp-";
// Names drawn for one temporary file before giving up: only a directory that someone else
// keeps filling with our names would use them up.
constexpr int kTemporaryNameAttempts = 16;

thread_local FileUtils::DiskWork diskWorkOfThread;

int countedSync(int fd)
{
    ++diskWorkOfThread.syncs;
    return ::fsync(fd);
}

// Owns one POSIX file descriptor.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other) {
            if (_fd >= 0) {
                ::close(_fd);
            }
            _fd = other.release();
        }
        return *this;
    }
    ~FileDescriptor()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }

    int get() const { return _fd; }
    bool isOpen() const { return _fd >= 0; }
    int release()
    {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    // Closes now so that the caller sees a late write error; false when closing fails.
    [[nodiscard]] bool close()
    {
        const int fd = _fd;
        _fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int _fd;
};

[[nodiscard]] bool writeAll(int fd, const char* data, size_t left)
{
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

[[nodiscard]] bool writeAll(int fd, const std::string& text)
{
    return writeAll(fd, text.data(), text.size());
}

// Everything `in` holds from its current offset, written to `out`; false on an error of either.
[[nodiscard]] bool copyAll(int in, int out)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        if (!writeAll(out, buffer, static_cast<size_t>(got))) {
            return false;
        }
    }
}

std::string directoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the directory entry itself is on disk.
void syncDirectory(const std::string& dir)
{
    FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.isOpen() || countedSync(fd.get()) != 0) {
        // Some file systems cannot sync a directory; the new content is in place all the same.
        log::debug(kTag, "could not sync directory %s: %s", dir.c_str(), std::strerror(errno));
    }
}

// Opens a file for reading only when it is a regular file: a FIFO or a device at the path must
// not block the caller or feed it endless bytes. O_NONBLOCK keeps the open of a FIFO from
// waiting for a writer; it changes nothing for a regular file.
FileDescriptor openRegularFile(const std::string& path, struct stat& info)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        return FileDescriptor(-1);
    }
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return FileDescriptor(-1);
    }
    return FileDescriptor(fd.release());
}

// Reads what `fd` holds, at most `maxBytes` (one more byte is asked for, so that a file larger
// than the limit is told apart from one of exactly that size). False on a read error.
[[nodiscard]] bool readUpTo(int fd, size_t maxBytes, size_t sizeHint, std::vector<uint8_t>& data,
                            bool& tooLarge)
{
    tooLarge = false;
    data.reserve(std::min(sizeHint, maxBytes));
    uint8_t buffer[64 * 1024];
    for (;;) {
        const size_t room = maxBytes - data.size() + 1;
        const ssize_t got = ::read(fd, buffer, std::min(sizeof(buffer), room));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        data.insert(data.end(), buffer, buffer + got);
        if (data.size() > maxBytes) {
            tooLarge = true;
            data.clear();
            return true;
        }
    }
}

// Part of a temporary file's name that another user of the directory cannot guess: 64 bits of
// the system's randomness, in hexadecimal. Worker threads write files too (a picture saved off
// the main thread), hence the lock.
std::string unpredictableSuffix()
{
    static std::mutex mutex;
    static std::random_device source;
    uint64_t number = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        number = uint64_t{source()} << 32 | source();
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix(16, '0');
    for (char& digit : suffix) {
        digit = kHex[number >> 60];
        number <<= 4;
    }
    return suffix;
}

// "<target>.tmp-<pid>-<n>-<unguessable>".
std::string temporaryNameFor(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMarker + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
           "-" + unpredictableSuffix();
}

bool isLiveProcess(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

} // namespace

FileUtils* FileUtils::getInstance()
{
    // Never destroyed: the settings store still writes through it from its exit handler.
    return engine::ProcessSingleton<FileUtils>::get();
}

std::string FileUtils::getWritablePath()
{
    if (_writablePath.empty()) {
        _writablePath = folders::withTrailingSlash(folders::absolutePath(folders::defaultWritablePath()));
        folders::createDataDirectory(_writablePath);
    }
    return _writablePath;
}

void FileUtils::setWritablePath(const std::string& path)
{
    // Empty goes back to the default, found again at the next request.
    _writablePath.clear();
    ++_writablePathGeneration;
    if (path.empty()) {
        return;
    }
    _writablePath = folders::withTrailingSlash(folders::absolutePath(path));
    folders::createDataDirectory(_writablePath);
}

const std::string& FileUtils::getResourceRoot()
{
    if (_resourceRoot.empty()) {
        _resourceRoot = folders::defaultResourceRoot(_resourceFoldersNearProgram);
    }
    return _resourceRoot;
}

void FileUtils::setResourceRoot(const std::string& path)
{
    _resourceRoot = path.empty() ? std::string() : folders::withTrailingSlash(folders::absolutePath(path));
}

void FileUtils::setResourceFoldersNearProgram(std::vector<std::string> folders)
{
    _resourceFoldersNearProgram = std::move(folders);
}

std::string FileUtils::fullPathForFilename(const std::string& name)
{
    if (name.empty() || name.front() == '/') {
        return name;
    }
    return getResourceRoot() + name;
}

bool FileUtils::isFileExist(const std::string& path)
{
    if (path.empty()) {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(fullPathForFilename(path), error);
}

std::string FileUtils::getStringFromFile(const std::string& path)
{
    const std::vector<uint8_t> data = getDataFromFile(path);
    return std::string(data.begin(), data.end());
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& path)
{
    std::vector<uint8_t> data;
    static_cast<void>(readFile(path, SIZE_MAX - 1, data)); // false only past the limit: none here
    return data;
}

std::optional<std::string> FileUtils::getStringFromFileWithin(const std::string& path, size_t maxBytes)
{
    std::vector<uint8_t> data;
    if (!readFile(path, maxBytes, data)) {
        return std::nullopt;
    }
    return std::string(data.begin(), data.end());
}

bool FileUtils::readFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data)
{
    data.clear();
    if (path.empty()) {
        return true;
    }
    const std::string fullPath = fullPathForFilename(path);
    struct stat info = {};
    FileDescriptor fd = openRegularFile(fullPath, info);
    if (!fd.isOpen()) {
        return true;
    }
    if (info.st_size > 0 && static_cast<uint64_t>(info.st_size) > maxBytes) {
        return false;
    }
    bool tooLarge = false;
    if (!readUpTo(fd.get(), maxBytes, static_cast<size_t>(info.st_size), data, tooLarge)) {
        log::warn(kTag, "cannot read %s: %s", fullPath.c_str(), std::strerror(errno));
        data.clear();
        return true;
    }
    return !tooLarge;
}

FileUtils::DiskWork FileUtils::diskWorkOfThisThread()
{
    return diskWorkOfThread;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path)
{
    return writeStringToFile(text, path, FolderSync::Now);
}

void FileUtils::syncDirectoryOf(const std::string& path)
{
    syncDirectory(directoryOf(path));
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path, FolderSync folderSync)
{
    if (path.empty()) {
        log::warn(kTag, "cannot write a file without a name");
        return false;
    }
    // A replaced file keeps its permissions, as an in-place write would have. A link planted at
    // the path lends it nothing: the rename below replaces the link, never its target.
    mode_t mode = 0666;
    struct stat existing = {};
    const bool replacing = ::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    if (replacing) {
        mode = existing.st_mode & 07777;
    }

    // The temporary file is always a new file of our own: O_EXCL refuses a name that exists
    // (a link planted there included, which O_NOFOLLOW never follows), and the name is drawn
    // again. The pid in the name tells a dead writer's leftovers from a live one's.
    std::string temporary;
    FileDescriptor fd(-1);
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !fd.isOpen(); ++attempt) {
        temporary = temporaryNameFor(path);
        fd = FileDescriptor(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd.isOpen() && errno != EEXIST) {
            break;
        }
    }
    if (!fd.isOpen()) {
        log::warn(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    if (replacing) {
        ::fchmod(fd.get(), mode);
    }
    ++diskWorkOfThread.filesWritten;
    if (!writeAll(fd.get(), text) || countedSync(fd.get()) != 0 || !fd.close()) {
        log::warn(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        log::warn(kTag, "cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (folderSync == FolderSync::Now) {
        syncDirectory(directoryOf(path));
    }
    return true;
}

bool FileUtils::copyFileAtomically(const std::string& from, const std::string& to, FolderSync folderSync)
{
    if (from.empty() || to.empty() || !isFileExist(from)) {
        return false;
    }
    // Already one file under two names (a copy made just before a crash): nothing to do, and a
    // rename between two links of one file would do nothing and leave the temporary name.
    struct stat source = {};
    struct stat target = {};
    if (::stat(from.c_str(), &source) == 0 && ::lstat(to.c_str(), &target) == 0 &&
        source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
        return true;
    }
    // A hard link costs no copy and no sync of the bytes, which are on disk already.
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const std::string temporary = temporaryNameFor(to);
        if (::link(from.c_str(), temporary.c_str()) == 0) {
            if (::rename(temporary.c_str(), to.c_str()) == 0) {
                if (folderSync == FolderSync::Now) {
                    syncDirectory(directoryOf(to));
                }
                return true;
            }
            ::unlink(temporary.c_str());
            return false;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    // A file system without hard links: a copy of the bytes.
    std::vector<uint8_t> data;
    if (!readFile(from, SIZE_MAX - 1, data) || data.empty()) {
        return false;
    }
    return writeStringToFile(std::string(data.begin(), data.end()), to, folderSync);
}

namespace {

using ExclusiveCopy = FileUtils::ExclusiveCopy;

// A file without a name until it is whole, linked in at the end: a kill before the link leaves
// nothing behind. Empty when the system has no such files, or no /proc to name one by, with
// `source` back at its first byte for the next way.
std::optional<ExclusiveCopy> copyThroughUnnamedFile(int source, const std::string& from,
                                                    const std::string& to)
{
    const std::string folder = directoryOf(to);
    FileDescriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!unnamed.isOpen()) {
        return std::nullopt;
    }
    if (!copyAll(source, unnamed.get()) || countedSync(unnamed.get()) != 0) {
        log::warn(kTag, "cannot copy %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
        return ExclusiveCopy::Failed;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(unnamed.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        syncDirectory(folder);
        return ExclusiveCopy::Copied;
    }
    if (errno == EEXIST) {
        return ExclusiveCopy::NameTaken;
    }
    if (::lseek(source, 0, SEEK_SET) != 0) {
        return ExclusiveCopy::Failed;
    }
    return std::nullopt;
}

// Whole under a temporary name, then linked to its own: the link fails when the name is taken.
// Empty when the file system has no hard links, with `source` back at its first byte.
std::optional<ExclusiveCopy> copyThroughTemporaryName(int source, const std::string& to)
{
    std::string temporary;
    FileDescriptor fd(-1);
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !fd.isOpen(); ++attempt) {
        temporary = temporaryNameFor(to);
        fd = FileDescriptor(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.isOpen() && errno != EEXIST) {
            break;
        }
    }
    if (!fd.isOpen()) {
        log::warn(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return ExclusiveCopy::Failed;
    }
    if (!copyAll(source, fd.get()) || countedSync(fd.get()) != 0 || !fd.close()) {
        log::warn(kTag, "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return ExclusiveCopy::Failed;
    }
    const bool linked = ::link(temporary.c_str(), to.c_str()) == 0;
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked) {
        syncDirectory(directoryOf(to));
        return ExclusiveCopy::Copied;
    }
    if (linkError == EEXIST) {
        return ExclusiveCopy::NameTaken;
    }
    if (linkError != EPERM && linkError != EOPNOTSUPP) {
        log::warn(kTag, "cannot make %s: %s", to.c_str(), std::strerror(linkError));
        return ExclusiveCopy::Failed;
    }
    if (::lseek(source, 0, SEEK_SET) != 0) {
        return ExclusiveCopy::Failed;
    }
    return std::nullopt;
}

// A file system without hard links (FAT and the like): written in place, under a name that
// O_EXCL still takes only while it is free; a failed write takes its part-copy away again.
ExclusiveCopy copyInPlace(int source, const std::string& to)
{
    FileDescriptor direct(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!direct.isOpen()) {
        if (errno == EEXIST) {
            return ExclusiveCopy::NameTaken;
        }
        log::warn(kTag, "cannot make %s: %s", to.c_str(), std::strerror(errno));
        return ExclusiveCopy::Failed;
    }
    if (!copyAll(source, direct.get()) || countedSync(direct.get()) != 0 || !direct.close()) {
        log::warn(kTag, "cannot write %s: %s", to.c_str(), std::strerror(errno));
        ::unlink(to.c_str());
        return ExclusiveCopy::Failed;
    }
    syncDirectory(directoryOf(to));
    return ExclusiveCopy::Copied;
}

} // namespace

FileUtils::ExclusiveCopy FileUtils::copyFileExclusively(const std::string& from, const std::string& to)
{
    if (from.empty() || to.empty()) {
        return ExclusiveCopy::Failed;
    }
    struct stat info = {};
    FileDescriptor source = openRegularFile(from, info);
    if (!source.isOpen()) {
        log::warn(kTag, "cannot copy %s: it is no readable file", from.c_str());
        return ExclusiveCopy::Failed;
    }
    struct stat existing = {};
    if (::lstat(to.c_str(), &existing) == 0) {
        return ExclusiveCopy::NameTaken;
    }
    if (const auto copied = copyThroughUnnamedFile(source.get(), from, to)) {
        return *copied;
    }
    if (const auto copied = copyThroughTemporaryName(source.get(), to)) {
        return *copied;
    }
    return copyInPlace(source.get(), to);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to, FolderSync folderSync)
{
    if (from.empty() || to.empty() || ::rename(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    if (folderSync == FolderSync::Now) {
        syncDirectory(directoryOf(to));
    }
    return true;
}

bool FileUtils::removeFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::string FileUtils::getFileExtension(const std::string& path) const
{
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".") {
        return std::string();
    }
    for (char& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

namespace {

// The property list at `path` when its root is of `type`; a null value otherwise (an unreadable
// or empty file silently, another root with a line naming what was wanted).
Value plistRootOf(FileUtils& files, const std::string& path, Value::Type type, const char* holding)
{
    const std::string text = files.getStringFromFile(path);
    if (text.empty()) {
        return Value();
    }
    Value root = plist::parse(text);
    if (root.getType() != type) {
        log::warn(kTag, "%s is not a property list holding %s", files.fullPathForFilename(path).c_str(),
                  holding);
        return Value();
    }
    return root;
}

} // namespace

ValueMap FileUtils::getValueMapFromFile(const std::string& path)
{
    Value root = plistRootOf(*this, path, Value::Type::Map, "a dictionary");
    return root.getType() == Value::Type::Map ? std::move(root).asValueMap() : ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path)
{
    Value root = plistRootOf(*this, path, Value::Type::Vector, "an array");
    return root.getType() == Value::Type::Vector ? std::move(root).asValueVector() : ValueVector();
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& path)
{
    return writeStringToFile(plist::serialize(map), path);
}

int FileUtils::removeStaleTemporaryFiles(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + kTemporaryMarker;
    std::error_code error;
    std::filesystem::directory_iterator entries(directoryOf(path), error);
    if (error) {
        return 0;
    }
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        // Only names of our own making: "<pid>-<n>" after the marker.
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-' || pid == ::getpid() || isLiveProcess(static_cast<pid_t>(pid))) {
            continue;
        }
        if (::unlink(entry.path().c_str()) == 0) {
            log::debug(kTag, "removed %s, left by an interrupted write", entry.path().c_str());
            ++removed;
        }
    }
    return removed;
}

} // namespace engine
