#include "engine/io/UserDefault.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <atomic>
#include <cerrno>
#include <cstdio> // Required for: std::rename()
#include <cstring>
#include <mutex>
#include <utility>

#include <sys/stat.h> // Required for: stat(), so that a set-aside file never overwrites another

namespace engine {

namespace {

constexpr const char* kTag = "settings";

bool pathExists(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0;
}

// The value under `key`, or a none value (which no file holds) for an absent key.
Value valueOf(const ValueMap& values, std::string_view key)
{
    const auto found = values.find(key);
    return found != values.end() ? found->second : Value();
}

void assign(ValueMap& values, const std::string& key, const Value& value)
{
    if (value.isNull()) {
        values.erase(key);
    } else {
        values[key] = value;
    }
}

} // namespace

// What the writer knows of the file, and what it reports back. The values, the copy flag and
// the withheld keys belong to the writer's thread (and to the main thread before the first job
// is handed over); the reports are read under the lock.
struct UserDefault::WrittenFile
{
    // A commit key whose value names files that never reached the disk, and what the file holds
    // for it instead (a none value: nothing).
    struct Withheld
    {
        Value failed;
        Value onDisk;
    };
    using KeyValues = std::map<std::string, Withheld, std::less<>>;

    WrittenFile(std::string file, ValueMap loaded, bool loadedFileIsGood)
        : path(std::move(file)), onDisk(std::move(loaded)), currentFileIsGood(loadedFileIsGood)
    {
    }

    // Runs on the writer: write `number` of the values, with the files of `commit` if any.
    void write(uint64_t number, ValueMap values, Commit* commit);
    [[nodiscard]] bool replaceFile(const ValueMap& values);

    const std::string path;
    ValueMap onDisk;
    // The file at the path is one this store loaded or wrote, so it may become the copy.
    bool currentFileIsGood;
    KeyValues withheld;

    std::mutex mutex;
    // Counts the reports, so that the main thread looks at them only when there is news.
    std::atomic<uint64_t> reports{0};
    uint64_t lastSucceeded = 0;
    uint64_t lastFailed = 0;
    struct FailedCommit
    {
        uint64_t number;
        KeyValues keys;
    };
    std::vector<FailedCommit> failedCommits;
};

void UserDefault::WrittenFile::write(uint64_t number, ValueMap values, Commit* commit)
{
    const bool filesWritten = commit == nullptr || !commit->writeFiles || commit->writeFiles();
    KeyValues committed;
    if (commit != nullptr) {
        for (const std::string& key : commit->keys) {
            committed[key] = {valueOf(values, key), valueOf(onDisk, key)};
            if (filesWritten) {
                withheld.erase(key);
            } else {
                withheld[key] = committed[key];
            }
        }
    }
    // A value that names files which never reached the disk stays out of every write, until
    // the main thread changes it or a commit brings its files.
    for (const auto& [key, kept] : withheld) {
        if (valueOf(values, key) == kept.failed) {
            assign(values, key, kept.onDisk);
        }
    }
    const bool written = replaceFile(values);
    if (written) {
        onDisk = std::move(values);
        currentFileIsGood = true;
    } else {
        currentFileIsGood = pathExists(path);
        if (commit != nullptr && filesWritten) {
            for (const auto& [key, kept] : committed) {
                withheld[key] = kept;
            }
        }
    }
    const bool counted = commit != nullptr && filesWritten && written;
    {
        const std::lock_guard lock(mutex);
        (written ? lastSucceeded : lastFailed) = number;
        if (commit != nullptr && !counted) {
            failedCommits.push_back({number, std::move(committed)});
        }
        reports.fetch_add(1, std::memory_order_release);
    }
    if (commit != nullptr && commit->finish) {
        commit->finish(counted);
    }
}

bool UserDefault::WrittenFile::replaceFile(const ValueMap& values)
{
    FileUtils* files = FileUtils::getInstance();
    // The current file, known good, becomes the previous copy before the new one replaces it:
    // a file damaged later outside the game then still has a good copy beside it. The current
    // file stays in place throughout.
    // The copy's name reaches the disk with the sync that follows the new file's rename.
    if (currentFileIsGood &&
        !files->copyFileAtomically(path, path + kBackupSuffix, FileUtils::FolderSync::Later)) {
        log::debug(kTag, "could not keep the previous copy of %s: %s", path.c_str(), std::strerror(errno));
    }
    if (!files->writeStringToFile(plist::serialize(values), path)) {
        log::warn(kTag, "could not save the settings to %s; they stay pending for the next flush",
                  path.c_str());
        return false;
    }
    return true;
}

UserDefault* UserDefault::getInstance()
{
    return ProcessSingleton<UserDefault>::get();
}

UserDefault::UserDefault()
{
    // Made first, the writer is reset after the store and stops after the store's exit flush.
    DiskWriter::getInstance();
}

void UserDefault::shutdownAtExit()
{
    if (hasUnsavedChanges()) {
        // Nobody is left to hear of a failure but the log, where the writer says it.
        [[maybe_unused]] const bool written = flush();
    }
}

void UserDefault::beforeProcessReset()
{
    if (DiskWriter* writer = ProcessSingleton<DiskWriter>::peek()) {
        writer->waitIdle();
    }
}

std::string UserDefault::getFilePath()
{
    return _loaded ? _filePath : FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::reload()
{
    // What was handed over is written first: the next read finds it, as a new process would.
    DiskWriter::getInstance()->waitIdle();
    _values.clear();
    _filePath.clear();
    _loaded = false;
    _dirty = false;
    _written.reset();
    _lastCommitOfKey.clear();
}

void UserDefault::load()
{
    FileUtils* files = FileUtils::getInstance();
    if (_loaded && _directoryGeneration == files->getWritablePathGeneration()) {
        collectWriterReports();
        return;
    }
    // The file is read once the writes handed over have landed.
    DiskWriter::getInstance()->waitIdle();
    // Another writable directory (tests give each case its own): its own file, read afresh.
    _loaded = true;
    _directoryGeneration = files->getWritablePathGeneration();
    _values.clear();
    _dirty = false;
    _lastCommitOfKey.clear();
    _filePath = files->getWritablePath() + kFileName;
    const bool loadedFileIsGood = loadFile();
    _written = std::make_shared<WrittenFile>(_filePath, _values, loadedFileIsGood);
    _reportsTakenIn = 0;
    _failureTakenIn = 0;
}

bool UserDefault::loadFile()
{
    FileUtils* files = FileUtils::getInstance();
    // A write that a crash interrupted leaves only its temporary file; the real one is whole.
    files->removeStaleTemporaryFiles(_filePath);
    const std::string backup = backupPath();
    files->removeStaleTemporaryFiles(backup);
    // No file is a first start (or a reset by hand), not damage: the defaults.
    if (!pathExists(_filePath)) {
        return false;
    }
    std::string why;
    if (loadFrom(_filePath, &why)) {
        return true;
    }
    const std::string aside = setAside();
    const int asideError = errno;
    const bool fromBackup = pathExists(backup) && loadFrom(backup);
    const char* fallback = fromBackup ? "using its previous copy" : "starting from the defaults";
    if (!aside.empty()) {
        log::warn(kTag, "%s %s; moved it to %s and %s", _filePath.c_str(), why.c_str(), aside.c_str(),
                  fallback);
    } else {
        log::error(kTag, "%s %s and cannot be moved aside (%s); %s", _filePath.c_str(), why.c_str(),
                   std::strerror(asideError), fallback);
    }
    return false;
}

void UserDefault::collectWriterReports()
{
    if (!_written || _written->reports.load(std::memory_order_acquire) == _reportsTakenIn) {
        return;
    }
    const std::lock_guard lock(_written->mutex);
    _reportsTakenIn = _written->reports.load(std::memory_order_relaxed);
    if (_written->lastFailed > _written->lastSucceeded && _written->lastFailed != _failureTakenIn) {
        // Every write carries every value: the next one writes these too.
        _failureTakenIn = _written->lastFailed;
        _dirty = true;
    }
    for (const WrittenFile::FailedCommit& failed : _written->failedCommits) {
        for (const auto& [key, kept] : failed.keys) {
            // Unless a newer commit set the key again, or it was changed since: that value stands.
            const auto last = _lastCommitOfKey.find(key);
            if (last != _lastCommitOfKey.end() && last->second == failed.number &&
                valueOf(_values, key) == kept.failed) {
                assign(_values, key, kept.onDisk);
            }
        }
    }
    _written->failedCommits.clear();
}

void UserDefault::handOver(std::optional<Commit> commit)
{
    const uint64_t number = ++_lastWrite;
    std::vector<std::string> files = {_filePath};
    if (commit) {
        for (const std::string& key : commit->keys) {
            _lastCommitOfKey[key] = number;
        }
        files.insert(files.end(), commit->files.begin(), commit->files.end());
    }
    _dirty = false;
    DiskWriter::getInstance()->submit(std::move(files), [written = _written, number, values = _values,
                                                         commit = std::move(commit)]() mutable {
        written->write(number, std::move(values), commit ? &*commit : nullptr);
    });
}

bool UserDefault::loadFrom(const std::string& path, std::string* why)
{
    FileUtils* files = FileUtils::getInstance();
    const auto fail = [why](const char* reason) {
        if (why != nullptr) {
            *why = reason;
        }
        return false;
    };
    if (!files->isFileExist(path)) {
        return fail("is not a regular file");
    }
    const std::string text = files->getStringFromFile(path);
    if (text.empty()) {
        return fail("is empty or cannot be read");
    }
    Value root = plist::parse(text);
    if (root.getType() != Value::Type::Map) {
        return fail(root.isNull() ? "is not a property list" : "does not hold a dictionary");
    }
    _values = std::move(root).asValueMap();
    return true;
}

std::string UserDefault::backupPath() const
{
    return _filePath + kBackupSuffix;
}

std::string UserDefault::setAside()
{
    const std::string base = _filePath + ".damaged-" + std::to_string(Clock::nowSeconds());
    std::string aside = base;
    for (int n = 2; pathExists(aside); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    return std::rename(_filePath.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

const Value* UserDefault::find(std::string_view key)
{
    load();
    const auto it = _values.find(key);
    return it != _values.end() ? &it->second : nullptr;
}

void UserDefault::setValue(const std::string& key, Value value)
{
    load();
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(key, std::move(value));
        _dirty = true;
    } else if (it->second != value) {
        it->second = std::move(value);
        _dirty = true;
    }
}

bool UserDefault::getBoolForKey(std::string_view key, bool defaultValue)
{
    const Value* value = find(key);
    return value != nullptr ? value->asBool() : defaultValue;
}

int UserDefault::getIntegerForKey(std::string_view key, int defaultValue)
{
    const Value* value = find(key);
    return value != nullptr ? value->asInt() : defaultValue;
}

float UserDefault::getFloatForKey(std::string_view key, float defaultValue)
{
    const Value* value = find(key);
    return value != nullptr ? value->asFloat() : defaultValue;
}

double UserDefault::getDoubleForKey(std::string_view key, double defaultValue)
{
    const Value* value = find(key);
    return value != nullptr ? value->asDouble() : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue)
{
    const Value* value = find(key);
    return value != nullptr ? value->asString() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value)
{
    setValue(key, Value(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value)
{
    setValue(key, Value(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value)
{
    setValue(key, Value(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value)
{
    setValue(key, Value(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value)
{
    setValue(key, Value(value));
}

void UserDefault::deleteValueForKey(const std::string& key)
{
    load();
    if (_values.erase(key) > 0) {
        _dirty = true;
    }
}

bool UserDefault::flush()
{
    load();
    if (_dirty) {
        handOver(std::nullopt);
    }
    DiskWriter::getInstance()->waitIdle();
    collectWriterReports();
    return !_dirty;
}

void UserDefault::flushOrKeepPending()
{
    load();
    if (_dirty) {
        handOver(std::nullopt);
    }
}

bool UserDefault::hasUnsavedChanges()
{
    collectWriterReports();
    return _dirty;
}

void UserDefault::commitInBackground(Commit commit)
{
    load();
    handOver(std::move(commit));
}

} // namespace engine
