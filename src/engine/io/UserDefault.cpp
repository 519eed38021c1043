#include "engine/io/UserDefault.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <cerrno>
#include <cstdio> // Required for: std::rename()
#include <cstring>

#include <sys/stat.h> // Required for: stat(), so that a set-aside file never overwrites another

namespace engine {

namespace {

constexpr const char* kTag = "settings";

bool pathExists(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    return ProcessSingleton<UserDefault>::get();
}

void UserDefault::shutdownAtExit()
{
    if (hasUnsavedChanges()) {
        // Nobody is left to hear of a failure but the log, where flush() says it.
        [[maybe_unused]] const bool written = flush();
    }
}

std::string UserDefault::getFilePath()
{
    return _loaded ? _filePath : FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::reload()
{
    _values.clear();
    _filePath.clear();
    _loaded = false;
    _dirty = false;
    _currentFileIsGood = false;
}

void UserDefault::load()
{
    FileUtils* files = FileUtils::getInstance();
    if (_loaded && _directoryGeneration == files->getWritablePathGeneration()) {
        return;
    }
    // Another writable directory (tests give each case its own): its own file, read afresh.
    _loaded = true;
    _directoryGeneration = files->getWritablePathGeneration();
    _values.clear();
    _dirty = false;
    _currentFileIsGood = false;
    _filePath = files->getWritablePath() + kFileName;
    // A write that a crash interrupted leaves only its temporary file; the real one is whole.
    files->removeStaleTemporaryFiles(_filePath);
    const std::string backup = backupPath();
    files->removeStaleTemporaryFiles(backup);
    // No file is a first start (or a reset by hand), not damage: the defaults.
    if (!pathExists(_filePath)) {
        return;
    }
    std::string why;
    if (loadFrom(_filePath, &why)) {
        _currentFileIsGood = true;
        return;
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
    if (!_dirty) {
        return true;
    }
    FileUtils* files = FileUtils::getInstance();
    // The current file, known good, becomes the previous copy before the new one replaces it:
    // a file damaged later outside the game then still has a good copy beside it. The current
    // file stays in place throughout.
    // The copy's name reaches the disk with the sync that follows the new file's rename.
    if (_currentFileIsGood &&
        !files->copyFileAtomically(_filePath, backupPath(), FileUtils::FolderSync::Later)) {
        log::debug(kTag, "could not keep the previous copy of %s: %s", _filePath.c_str(),
                   std::strerror(errno));
    }
    if (!files->writeStringToFile(plist::serialize(_values), _filePath)) {
        log::warn(kTag, "could not save the settings to %s; they stay pending for the next flush",
                  _filePath.c_str());
        _currentFileIsGood = pathExists(_filePath);
        return false;
    }
    _currentFileIsGood = true;
    _dirty = false;
    return true;
}

} // namespace engine
