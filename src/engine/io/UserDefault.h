// The key-value settings store: booleans, integers, floats and strings, each read with a
// default. Values live in memory; a flush hands a copy of them to the disk writer
// (engine/io/DiskWriter), which writes "settings.plist" in the writable directory by replacing
// the file atomically, so a crash at any moment leaves the old or the new content. Unflushed
// writes are also saved at the next flush, when the application goes to the background and at a
// normal exit. Each write keeps the file it replaces as "settings.plist.bak", the previous good
// copy. A damaged file (unreadable, not a regular file, not a property list holding a
// dictionary) is moved aside (logged) and the store starts from that copy, or from its defaults
// when there is none.
//
// Other files can be committed with the settings (commitInBackground): the snapshot of a game
// and the digests that name it. The commit's keys reach the file only with those files: should
// the files not be written, or the settings not be, no later write carries the commit's values
// of those keys (the file keeps what it had), and the store reads them back as they are on disk
// once it learns of the failure.
//
// The file holds a property-list dictionary of typed values; a value is read by conversion, so
// an integer read with getBoolForKey is true when non-zero. The file is read on first use, so
// the writable directory must be chosen before; should it change later, the store reads the
// new directory's file (unflushed changes meant for the old one are dropped). One process-wide instance,
// never destroyed; a flush is registered to run at normal process exit. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

    // Hands over what changed since the last flush and waits until the writer has written it
    // (and everything handed over before); false when the file could not be written, the values
    // then waiting for the next flush. For the background, the quit and tests: it waits on the
    // disk.
    [[nodiscard]] bool flush();
    // Hands over what changed and returns at once, as a frame may: a failure is logged by the
    // writer, and the values wait for the next flush (the next change, the background, the exit).
    void flushOrKeepPending();
    // Values changed and not handed over yet, or handed over to a write that failed.
    bool hasUnsavedChanges();

    // Files that count only together with values of the store. The caller sets the values of
    // `keys` first; the writer then runs `writeFiles`, writes the settings and runs `finish`.
    struct Commit
    {
        // Keys whose new values name what `writeFiles` writes.
        std::vector<std::string> keys;
        // The full paths `writeFiles` and `finish` replace whole.
        std::vector<std::string> files;
        // On the writer, first: false when the files could not all be written (none is left
        // then). The settings are written all the same, the commit's keys as they were.
        std::function<bool()> writeFiles;
        // On the writer, last: whether the settings naming the files reached the disk, the
        // moment the commit counts.
        std::function<void(bool counted)> finish;
    };
    // Hands the store's values over with `commit`, to be written after everything handed over
    // before it; returns at once. The writer may drop it for a newer commit of the same files
    // not yet started (its `finish` then never runs).
    void commitInBackground(Commit commit);
    // The file in use: the one loaded from, or the one that would be.
    std::string getFilePath();
    // Forgets what was read without writing it, so that the next use reads the file again, as a
    // new process would (restart checks and the fuzz targets).
    void reload();

private:
    friend class ProcessSingleton<UserDefault>;
    // The file as the writer knows it (UserDefault.cpp).
    struct WrittenFile;
    UserDefault();
    // At exit: what changed since the last flush is written.
    void shutdownAtExit();
    // A reset waits for the writes handed over, so that the next store reads them.
    void beforeProcessReset();
    void load();
    // Reads the file (or its copy) into the values; whether the file itself was good.
    [[nodiscard]] bool loadFile();
    // Takes in what the writer has done since: a failed write makes the values pending again,
    // a failed commit gives its keys back the values on disk.
    void collectWriterReports();
    void handOver(std::optional<Commit> commit);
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
    // Shared with the jobs handed to the writer for this file.
    std::shared_ptr<WrittenFile> _written;
    // Numbers the writes handed over, in order.
    uint64_t _lastWrite = 0;
    // The failed write last taken in.
    uint64_t _failureTakenIn = 0;
    uint64_t _reportsTakenIn = 0;
    // The write of the newest commit handed over that set each commit key.
    std::map<std::string, uint64_t, std::less<>> _lastCommitOfKey;
};

} // namespace engine
