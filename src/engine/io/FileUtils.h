// File access: the writable directory, the resource root, reading files and property lists.
//
// The writable directory is, in order of preference: the path set with setWritablePath (the
// launcher's --data-dir flag), $VEXEL_DATA_DIR, $XDG_DATA_HOME/<folder>/, ~/.local/share/<folder>/,
// where the folder is the application's (AppIdentity::dataFolder). It is created when missing
// and always ends with '/'.
//
// The resource root holds the generated assets; relative names ("GameUI.plist", "Sounds/x.mp3")
// resolve against it. It is, in order: the path set with setResourceRoot, $VEXEL_RESOURCE_DIR,
// the first existing folder of setResourceFoldersNearProgram's list (by default a "resources"
// folder beside the executable), the build tree's resource folder.
//
// Reads take a name relative to the resource root or an absolute path; writes and removals use
// the path as given (callers build it from getWritablePath()). One process-wide instance, never
// destroyed, because the settings store still writes through it while the process exits.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils
{
public:
    static FileUtils* getInstance();

    std::string getWritablePath();
    void setWritablePath(const std::string& path);
    // Changes with every setWritablePath, so that what was read from the old directory can
    // tell it is stale.
    unsigned getWritablePathGeneration() const { return _writablePathGeneration; }
    const std::string& getResourceRoot();
    void setResourceRoot(const std::string& path);
    // Folders relative to the executable's own folder (where it really is, links followed) that
    // may hold the resources, tried in order; the first that exists is the root. An installed
    // program names where its installation puts them ("../share/<game>"). Takes effect at the
    // next default lookup (before the first getResourceRoot, or after setResourceRoot("")).
    void setResourceFoldersNearProgram(std::vector<std::string> folders);

    // An absolute path stays as it is; a relative one is looked up under the resource root, and
    // returned there (whether it exists or not).
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& path);
    // Empty when the file cannot be read. Only a regular file is read: a FIFO, a device or a
    // folder at the path reads as empty without blocking.
    std::string getStringFromFile(const std::string& path);
    std::vector<uint8_t> getDataFromFile(const std::string& path);
    // As getStringFromFile, but nullopt for a file larger than `maxBytes` (not read at all when
    // its size says so), for files whose real size is known to be small.
    [[nodiscard]] std::optional<std::string> getStringFromFileWithin(const std::string& path,
                                                                     size_t maxBytes);
    // Replaces the file atomically (temporary file, sync, rename, sync of the directory). On
    // false the old file is untouched and no temporary file is left behind.
    // The temporary file is made in the same folder with O_EXCL|O_NOFOLLOW under a name nobody
    // can guess, so a file or link planted there is never written through. Every file the game
    // writes goes through here (pictures included); safe to call from a worker thread.
    [[nodiscard]] bool writeStringToFile(const std::string& text, const std::string& path);
    // Whether a call that renames also syncs the folder. A caller that makes several renames in
    // one folder can leave it to the last of them, or to syncDirectoryOf.
    enum class FolderSync
    {
        Now,
        Later,
    };
    [[nodiscard]] bool writeStringToFile(const std::string& text, const std::string& path,
                                         FolderSync folderSync);
    // Makes the renames done in the folder of `path` durable.
    void syncDirectoryOf(const std::string& path);
    // Makes `to` a copy of the regular file `from` (a hard link where the file system has
    // them), replacing `to` atomically; false when it cannot.
    [[nodiscard]] bool copyFileAtomically(const std::string& from, const std::string& to,
                                          FolderSync folderSync = FolderSync::Now);
    // What copyFileExclusively did.
    enum class ExclusiveCopy
    {
        Copied,
        NameTaken, // something (a file, a link, a folder) has the name already; it is left alone
        Failed, // nothing was made (the source unreadable, the folder unwritable, the disk full)
    };
    // Makes `to` a new file holding the bytes of the regular file `from`, never replacing
    // anything: the name is taken only if it is free at that instant (link(2) semantics, so a
    // race with another writer cannot overwrite either). The copy appears whole or not at all:
    // its bytes are written and synced under no name (O_TMPFILE) or a temporary one and then
    // linked to `to`; only a file system without either is written in place, under O_EXCL.
    // Safe to call from a worker thread.
    [[nodiscard]] ExclusiveCopy copyFileExclusively(const std::string& from, const std::string& to);
    // rename(2), then a sync of the folder; false when the rename fails.
    [[nodiscard]] bool renameFile(const std::string& from, const std::string& to,
                                  FolderSync folderSync = FolderSync::Now);
    // Removes the temporary files that writes of `path` left when their process died (a live
    // process's are kept); returns how many went.
    int removeStaleTemporaryFiles(const std::string& path);
    [[nodiscard]] bool removeFile(const std::string& path);
    // The disk work of the calling thread so far: files written whole and fsync calls (of files
    // and of folders). Counted per thread, so that a test or a benchmark can show which thread
    // waited on the disk.
    struct DiskWork
    {
        uint64_t filesWritten = 0;
        uint64_t syncs = 0;
    };
    static DiskWork diskWorkOfThisThread();

    // The extension in lower case with its leading dot (".plist"), or empty.
    std::string getFileExtension(const std::string& path) const;

    // A missing, empty or malformed file reads as an empty map or array; never throws.
    ValueMap getValueMapFromFile(const std::string& path);
    ValueVector getValueVectorFromFile(const std::string& path);
    // Apple XML plist 1.0.
    [[nodiscard]] bool writeValueMapToFile(const ValueMap& map, const std::string& path);

private:
    friend class engine::ProcessSingleton<FileUtils>;
    FileUtils() = default;
    // False only for a file larger than `maxBytes`; a file that cannot be read gives true and
    // no bytes.
    [[nodiscard]] bool readFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& data);
    std::string _writablePath;
    std::string _resourceRoot;
    std::vector<std::string> _resourceFoldersNearProgram = {"resources"};
    unsigned _writablePathGeneration = 0;
};

} // namespace engine
