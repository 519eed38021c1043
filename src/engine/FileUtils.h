// File access: the writable directory, the resource root, reading files and property lists.
//
// The writable directory is, in order of preference: the path set with setWritablePath (the
// launcher's --data-dir flag), $VEXEL_DATA_DIR, $XDG_DATA_HOME/vexel/, ~/.local/share/vexel/. It
// is created when missing and always ends with '/'.
//
// The resource root holds the generated assets; relative names ("GameUI.plist", "Sounds/x.mp3")
// resolve against it. It is, in order: the path set with setResourceRoot, $VEXEL_RESOURCE_DIR,
// a "resources" folder beside the executable, the build tree's resource folder.
//
// Reads take a name relative to the resource root or an absolute path; writes and removals use
// the path as given (callers build it from getWritablePath()). One process-wide instance, never
// destroyed, because the settings store still writes through it while the process exits.
#pragma once

#include "engine/ProcessSingleton.h"
#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FileUtils
{
public:
    static FileUtils* getInstance();

    std::string getWritablePath();
    void setWritablePath(const std::string& path);
    const std::string& getResourceRoot();
    void setResourceRoot(const std::string& path);

    // An absolute path stays as it is; a relative one is looked up under the resource root, and
    // returned there (whether it exists or not).
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& path);
    // Empty when the file cannot be read.
    std::string getStringFromFile(const std::string& path);
    std::vector<uint8_t> getDataFromFile(const std::string& path);
    // Replaces the file atomically (temporary file, sync, rename, sync of the directory). On
    // false the old file is untouched and no temporary file is left behind.
    bool writeStringToFile(const std::string& text, const std::string& path);
    // Removes the temporary files that writes of `path` left when their process died (a live
    // process's are kept); returns how many went.
    int removeStaleTemporaryFiles(const std::string& path);
    bool removeFile(const std::string& path);
    // The extension in lower case with its leading dot (".plist"), or empty.
    std::string getFileExtension(const std::string& path) const;

    // A missing, empty or malformed file reads as an empty map or array; never throws.
    ValueMap getValueMapFromFile(const std::string& path);
    ValueVector getValueVectorFromFile(const std::string& path);
    // Apple XML plist 1.0.
    bool writeValueMapToFile(const ValueMap& map, const std::string& path);

private:
    friend class engine::ProcessSingleton<FileUtils>;
    FileUtils() = default;
    std::string _writablePath;
    std::string _resourceRoot;
};

} // namespace engine
