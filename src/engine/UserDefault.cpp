/*
 * Holds the settings in a map that is read from the property list on first use and written back
 * whole by flush(). Getters go through find() and setters through setValue(); both load first.
 * Changes only mark the store dirty, and that flag decides whether flush() writes. An exit
 * handler, registered when the instance is created, flushes what is still pending.
 */
#include "engine/UserDefault.h"

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"

#include <cerrno>
#include <cstdio> // Required for: std::rename()
#include <cstdlib> // Required for: std::atexit()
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

void flushAtExit()
{
    UserDefault* store = UserDefault::getInstance();
    if (store->hasUnsavedChanges()) {
        store->flush();
    }
}

} // namespace

UserDefault* UserDefault::getInstance()
{
    // The initialiser runs once, so the handler is registered once. The instance is never deleted
    // and is therefore still there when the handler runs.
    static UserDefault* instance = [] {
        // Exit handlers run in reverse order of registration; touching the log first makes sure
        // its state outlives the flush below, which may have to report a failure.
        log::getLevel();
        FileUtils::getInstance();
        std::atexit(flushAtExit);
        return new UserDefault();
    }();
    return instance;
}

std::string UserDefault::getFilePath()
{
    // Asking for the path does not trigger a load. Once loaded, the path stays the one the values
    // were read from.
    return _loaded ? _filePath : FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::load()
{
    if (_loaded) {
        return;
    }
    // Set before any early return: a missing or damaged file is handled once, and the store then
    // stays empty, so getters return their defaults.
    _loaded = true;
    FileUtils* files = FileUtils::getInstance();
    _filePath = files->getWritablePath() + kFileName;
    // A write that a crash interrupted leaves only its temporary file; the real one is whole.
    files->removeStaleTemporaryFiles(_filePath);
    // No file yet, as on a first run, is normal and is not logged.
    if (!pathExists(_filePath)) {
        return;
    }
    const std::string text = files->getStringFromFile(_filePath);
    // An empty text stands for both an empty file and a failed read. The file is moved away rather
    // than left for the next flush to overwrite.
    if (text.empty()) {
        setAside("is empty or cannot be read");
        return;
    }
    Value root = plist::parse(text);
    if (root.getType() != Value::Type::Map) {
        setAside(root.isNull() ? "is not a property list" : "does not hold a dictionary");
        return;
    }
    _values = std::move(root).asValueMap();
}

void UserDefault::setAside(const std::string& why)
{
    const std::string base = _filePath + ".damaged-" + std::to_string(Clock::nowSeconds());
    std::string aside = base;
    // Two files set aside in the same second need different names: with a clock of 1000, the
    // endings are ".damaged-1000", then ".damaged-1000-2", then ".damaged-1000-3".
    for (int n = 2; pathExists(aside); ++n) {
        aside = base + "-" + std::to_string(n);
    }
    if (std::rename(_filePath.c_str(), aside.c_str()) == 0) {
        log::warn(kTag, "%s %s; moved it to %s and starting from the defaults", _filePath.c_str(),
                  why.c_str(), aside.c_str());
    } else {
        // The damaged file keeps its name here, so the next flush that writes will replace it.
        log::error(kTag, "%s %s and cannot be moved to %s (%s); starting from the defaults",
                   _filePath.c_str(), why.c_str(), aside.c_str(), std::strerror(errno));
    }
}

// Null means the key is absent, and only then do the getters use their default; a value stored as
// another type goes through Value's own conversion. The pointer refers into _values, so it must
// not be kept past a deletion of the key.
const Value* UserDefault::find(std::string_view key)
{
    load();
    const auto it = _values.find(key);
    return it != _values.end() ? &it->second : nullptr;
}

void UserDefault::setValue(const std::string& key, Value value)
{
    // Loading must come first: load() replaces the whole map and would discard a value stored
    // before it.
    load();
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(key, std::move(value));
        // Only a new key or a different value marks the store dirty, so setting the same value
        // again costs no disk write.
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
    // Also sets _filePath, which the write below needs.
    load();
    if (!_dirty) {
        return true;
    }
    if (!FileUtils::getInstance()->writeStringToFile(plist::serialize(_values), _filePath)) {
        log::warn(kTag, "could not save the settings to %s; they stay pending for the next flush",
                  _filePath.c_str());
        return false;
    }
    // Cleared only after a successful write, so a failed one is tried again by the next flush or
    // at exit.
    _dirty = false;
    return true;
}

} // namespace engine
