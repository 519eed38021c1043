// The key-value settings store: booleans, integers, floats and strings, each read with a
// default. Values live in memory; flush() writes them to "settings.plist" in the writable
// directory by replacing the file atomically, so a crash at any moment leaves the old or the new
// content. Unflushed writes are also saved at the next flush, when the application goes to the
// background and at a normal exit. Each flush keeps the file it replaces as "settings.plist.bak",
// the previous good copy. A damaged file (unreadable, not a regular file, not a property list
// holding a dictionary) is moved aside (logged) and the store starts from that copy, or from
// its defaults when there is none.
//
// The file holds a property-list dictionary of typed values; a value is read by conversion, so
// an integer read with getBoolForKey is true when non-zero. The file is read on first use, so
// the writable directory must be chosen before; should it change later, the store reads the
// new directory's file (unflushed changes meant for the old one are dropped). One process-wide instance,
// never destroyed; a flush is registered to run at normal process exit. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Value.h"

#include <string>
#include <string_view>

namespace engine {

class UserDefault
{
public:
    static constexpr const char* kFileName = "settings.plist";
    static constexpr const char* kBackupSuffix = ".bak";

    static UserDefault* getInstance();

    bool getBoolForKey(std::string_view key, bool defaultValue = false);
    int getIntegerForKey(std::string_view key, int defaultValue = 0);
    float getFloatForKey(std::string_view key, float defaultValue = 0.0f);
    double getDoubleForKey(std::string_view key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes to storage when anything changed since the last flush; returns false on failure.
    [[nodiscard]] bool flush();
    // flush() where a failure leaves nothing better to do: it is logged, and the values wait for
    // the next flush (the next change, the background, the exit).
    void flushOrKeepPending() { static_cast<void>(flush()); }
    bool hasUnsavedChanges() const { return _dirty; }
    // The file in use: the one loaded from, or the one that would be.
    std::string getFilePath();
    // Forgets what was read without writing it, so that the next use reads the file again, as a
    // new process would (restart checks and the fuzz targets).
    void reload();

private:
    friend class ProcessSingleton<UserDefault>;
    UserDefault() = default;
    // At exit: what changed since the last flush is written.
    void shutdownAtExit();
    void load();
    void setValue(const std::string& key, Value value);
    const Value* find(std::string_view key);
    // Replaces the values with the file's when it holds a dictionary; otherwise says why not.
    [[nodiscard]] bool loadFrom(const std::string& path, std::string* why = nullptr);
    std::string backupPath() const;
    // Moves the damaged current file to a name of its own; that name, or empty on failure.
    std::string setAside();
    ValueMap _values;
    std::string _filePath;
    bool _loaded = false;
    unsigned _directoryGeneration = 0;
    bool _dirty = false;
    // The file at the path is one this store loaded or wrote, so it may become the copy.
    bool _currentFileIsGood = false;
};

} // namespace engine
