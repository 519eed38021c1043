// The snapshot of a game in progress: the tray's blocks in "dataGameStorage.plist" and the
// board's tiles in "dataTitleUpStorage.plist", both XML property lists in the writable
// directory. Each file is guarded by the MD5 of its exact bytes, kept in the settings store
// ("arrayBlockMD5", "arrayTileUIMD5"), so a file changed outside the game is refused.
//
// A save survives a kill at any instant. The new bytes go to "<file>.new" first; the settings
// flush that stores their digests (with the score records, which live in the same store) is the
// moment the save counts; only then does "<file>.new" replace "<file>". Until then the previous
// file, which the stored digest still names, stays in place. A load takes whichever of the two
// files the stored digest names, and the next start finishes or drops what a killed save left.
// saveGameInProgress commits the blocks, the tiles and the score of one moment as one unit: the
// score of the game in progress enters the settings store only in that commit, and leaves it
// again when the commit fails, so no other flush of the settings can carry a score without its
// board.
//
// One process-wide instance, made on first use and never destroyed. It owns the records of the
// last successful load of each file; a failed load leaves them as they were. Callers read them
// right after a successful load and keep no pointer past the next one. Saves take the caller's
// records and do not keep them. Main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include "storage/DataBlockUI.h"
#include "storage/DataTitleUp.h"

#include "engine/base/Value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UserData;

class DataGameStorage
{
public:
    static constexpr const char* kBlockFileName = "dataGameStorage.plist";
    static constexpr const char* kTileFileName = "dataTitleUpStorage.plist";
    static constexpr const char* kBlockDigestKey = "arrayBlockMD5";
    static constexpr const char* kTileDigestKey = "arrayTileUIMD5";
    static constexpr const char* kBlockRootKey = "ArrayOfBlocks";
    static constexpr const char* kTileRootKey = "ArrayOfTiles";
    // Beside the file it will replace once its digest is on disk.
    static constexpr const char* kPendingSuffix = ".new";
    // A full board and tray take a few kilobytes; anything this large is not a snapshot.
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    static DataGameStorage* getInstance();

    // Writes the file, then stores the digest of the bytes read back and flushes the settings.
    void saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr);
    void saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr);
    // The game in progress as one unit: the blocks on offer, the tiles on the board and the
    // score of the game in progress (written from `scores` with the digests) come back together
    // or not at all. Returns once the save is on disk; false (logged) when it could not be
    // made, the previous save then still standing with its own score.
    [[nodiscard]] bool saveGameInProgress(const std::vector<DataBlockUI>& blocks,
                                          const std::vector<DataTitleUp>& tiles, UserData& scores);
    // True from a save of the game in progress that failed until one succeeds, or until
    // clearLocal discards the game: the game on the screen is then not what a start would find.
    bool lastSaveFailed() const { return _lastSaveFailed; }
    // True when the file exists, matches its digest and holds a non-empty list; the records are
    // then replaced by the file's (fractional positions truncated toward zero).
    [[nodiscard]] bool loadDataBlockUIFromFile();
    [[nodiscard]] bool loadDataTileUpFromFile();
    // Invalidates both snapshots (the files stay on disk; the settings are not flushed).
    void clearLocal();

    // Finishes what a save stopped by a kill left behind: a pending file that the stored digest
    // names replaces the file, any other pending file and any temporary file of a dead writer
    // goes. Runs when the storage is made, and before every save.
    void recoverInterruptedSave();

    // The records of the last successful load, in file order; owned by the storage.
    std::vector<DataBlockUI*> getBlocks() const;
    std::vector<DataTitleUp*> getTiles() const;

    DataGameStorage(const DataGameStorage&) = delete;
    DataGameStorage& operator=(const DataGameStorage&) = delete;

private:
    friend class engine::ProcessSingleton<DataGameStorage>;
    // One file written aside, waiting for its digest to be committed.
    struct PendingFile
    {
        const char* fileName;
        const char* digestKey;
        std::string digest;
    };

    DataGameStorage();
    // Full path of a snapshot file in the writable directory.
    static std::string fullPath(const char* fileName);
    // Writes the list beside the file; the digest of the bytes read back, or nullopt (logged).
    [[nodiscard]] static std::optional<PendingFile> writePending(const char* fileName, const char* digestKey,
                                                                 const char* rootKey,
                                                                 std::vector<engine::Value> list);
    // Stores the digests (and the current score of `scores`, when given) and flushes the
    // settings, then moves the pending files into place. On a failed flush the stored digests
    // and score go back to what they were and the pending files go.
    [[nodiscard]] static bool commit(const std::vector<PendingFile>& pending, UserData* scores = nullptr);
    static void settle(const char* fileName, const char* digestKey);
    // The text of whichever of the file and its pending copy matches the stored digest.
    [[nodiscard]] static std::optional<std::string> textNamedByDigest(const char* fileName,
                                                                      const char* digestKey);

    std::vector<std::unique_ptr<DataBlockUI>> _blocks;
    std::vector<std::unique_ptr<DataTitleUp>> _tiles;
    bool _lastSaveFailed = false;
};
