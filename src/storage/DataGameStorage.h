// The snapshot of a game in progress: the tray's blocks in "dataGameStorage.plist" and the
// board's tiles in "dataTitleUpStorage.plist", both XML property lists in the writable
// directory. Each file is guarded by the MD5 of its exact bytes, kept in the settings store
// ("arrayBlockMD5", "arrayTileUIMD5"), so a file changed outside the game is refused.
//
// One process-wide instance, made on first use and never destroyed. It owns the records of the
// last successful load of each file; a failed load leaves them as they were. Callers read them
// right after a successful load and keep no pointer past the next one. Saves take the caller's
// records and do not keep them. Main thread only.
#pragma once

#include "engine/ProcessSingleton.h"

#include "storage/DataBlockUI.h"
#include "storage/DataTitleUp.h"

#include <memory>
#include <string>
#include <vector>

class DataGameStorage
{
public:
    static constexpr const char* kBlockFileName = "dataGameStorage.plist";
    static constexpr const char* kTileFileName = "dataTitleUpStorage.plist";
    static constexpr const char* kBlockDigestKey = "arrayBlockMD5";
    static constexpr const char* kTileDigestKey = "arrayTileUIMD5";
    static constexpr const char* kBlockRootKey = "ArrayOfBlocks";
    static constexpr const char* kTileRootKey = "ArrayOfTiles";

    static DataGameStorage* getInstance();

    // Writes the file, then stores the digest of the bytes read back and flushes the settings.
    void saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr);
    void saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr);
    // True when the file exists, matches its digest and holds a non-empty list; the records are
    // then replaced by the file's (fractional positions truncated toward zero).
    bool loadDataBlockUIFromFile();
    bool loadDataTileUpFromFile();
    // Invalidates both snapshots (the files stay on disk; the settings are not flushed).
    void clearLocal();

    // The records of the last successful load, in file order; owned by the storage.
    std::vector<DataBlockUI*> getBlocks() const;
    std::vector<DataTitleUp*> getTiles() const;

    DataGameStorage(const DataGameStorage&) = delete;
    DataGameStorage& operator=(const DataGameStorage&) = delete;

private:
    friend class engine::ProcessSingleton<DataGameStorage>;
    DataGameStorage() = default;
    // Full path of a snapshot file in the writable directory.
    static std::string fullPath(const char* fileName);
    // Stores the digest of what `path` holds now (the empty text's when it cannot be read).
    static void storeDigestOf(const std::string& path, const char* digestKey);

    std::vector<std::unique_ptr<DataBlockUI>> _blocks;
    std::vector<std::unique_ptr<DataTitleUp>> _tiles;
};
