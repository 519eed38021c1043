// The key-value settings store: booleans, integers, floats and strings, each read with a
// default. Values live in memory; flush() writes them to "settings.plist" in the writable
// directory by replacing the file atomically, so a crash at any moment leaves the old or the new
// content. Unflushed writes are also saved at the next flush, when the application goes to the
// background and at a normal exit. A damaged file is moved aside (logged) and the store starts
// from its defaults.
#pragma once

#include "engine/Value.h"

#include <string>

namespace engine {

class UserDefault
{
public:
    static constexpr const char* kFileName = "settings.plist";

    static UserDefault* getInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);
    void deleteValueForKey(const std::string& key);

    // Writes to storage when anything changed since the last flush; returns false on failure.
    bool flush();
    bool hasUnsavedChanges() const { return _dirty; }
    std::string getFilePath();

private:
    UserDefault() = default;
    void load();
    ValueMap _values;
    bool _loaded = false;
    bool _dirty = false;
};

} // namespace engine
