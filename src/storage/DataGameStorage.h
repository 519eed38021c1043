// The snapshot of a game in progress: the tray's blocks in "dataGameStorage.plist" and the
// board's tiles in "dataTitleUpStorage.plist", both XML property lists in the writable
// directory. Each file is guarded by the MD5 of its exact bytes, kept in the settings store
// ("arrayBlockMD5", "arrayTileUIMD5"), so a file changed outside the game is refused.
//
// A save survives a kill at any instant. The new bytes go to "<file>.new" first; the settings
// write that stores their digests (with the score records, which live in the same store) is the
// moment the save counts; only then does "<file>.new" replace "<file>". Until then the previous
// file, which the stored digest still names, stays in place. A load takes whichever of the two
// files the stored digest names, and the next start finishes or drops what a killed save left.
// A save of the game in progress commits the blocks, the tiles and the score of one moment as
// one unit: the score of the game in progress enters the settings file only in that commit, and
// a commit that fails gives it back, so no other write of the settings can carry a score
// without its board.
//
// The frame of a drop never waits on the disk: it turns the records into the texts of the two
// files and their digests, and hands them to the disk writer (engine/io/DiskWriter), which
// commits them after every write handed over before; a newer save replaces one not yet
// started. Nothing is handed over when the last save handed over already holds the same blocks,
// tiles and score (a quit right after a drop writes nothing). The host's background and quit
// wait for the writer (finishSaves), and so do loads, which read what it wrote.
//
// A commit makes four fsync calls, the fewest that keep it whole or absent across a power cut:
// one for each of the three files written (the two pending snapshots and the settings: no name
// may ever point at bytes that are not on disk), then one of the folder once every name is in
// place, which makes the commit durable before the pending files move over the old ones. The
// folder is not synced between the pending files' renames and the settings' rename: the file
// systems that hold an app's data (ext4, f2fs, XFS, btrfs) keep the metadata changes of one
// folder in order across a crash, so a settings file that survives finds the pending files it
// names beside it. The copy of the previous settings ("settings.plist.bak") is a hard link,
// which writes no bytes and reaches the disk with that same folder sync. The moves of the
// pending files into place are not synced at all: lost, the digest still names the pending
// file, which the next start moves again.
//
// One process-wide instance, made on first use and never destroyed. It owns the records of the
// last successful load of each file; a failed load leaves them as they were. Callers read them
// right after a successful load and keep no pointer past the next one. Saves take the caller's
// records and do not keep them. Main thread only; the writer's part shares nothing but the
// reports it leaves for the main thread.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include "storage/DataBlockUI.h"
#include "storage/DataTitleUp.h"

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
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

    // Writes the file with its digest and the settings; returns once they are on disk.
    void saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr);
    void saveDataTileUpToFile(const std::vector<DataTitleUp*>& arr);
    // The game in progress as one unit: the blocks on offer, the tiles on the board and the
    // score of the game in progress (written from `scores` with the digests) come back together
    // or not at all. Hands it to the writer and returns at once, as the frame of a drop does.
    void handOverGameInProgress(const std::vector<DataBlockUI>& blocks, const std::vector<DataTitleUp>& tiles,
                                UserData& scores);
    // The same, returning once the save is on disk; false (logged) when it could not be made,
    // the previous save then still standing with its own score.
    [[nodiscard]] bool saveGameInProgress(const std::vector<DataBlockUI>& blocks,
                                          const std::vector<DataTitleUp>& tiles, UserData& scores);
    // Waits until every save handed over is on disk (or failed); true unless lastSaveFailed().
    [[nodiscard]] bool finishSaves();
    // True from a save of the game in progress that failed until one succeeds, or until
    // clearLocal discards the game: the game on the screen is then not what a start would find.
    // Tells of the saves the writer has finished; finishSaves() first waits for the others.
    bool lastSaveFailed();
    // True when the file exists, matches its digest and holds a non-empty list; the records are
    // then replaced by the file's (fractional positions truncated toward zero).
    [[nodiscard]] bool loadDataBlockUIFromFile();
    [[nodiscard]] bool loadDataTileUpFromFile();
    // Invalidates both snapshots (the files stay on disk; the settings are not flushed).
    void clearLocal();

    // Finishes what a save stopped by a kill left behind: a pending file that the stored digest
    // names replaces the file, any other pending file and any temporary file of a dead writer
    // goes. Runs when the storage is made (after the saves handed over); before every save the
    // writer does the same for the pending files of this process's earlier saves.
    void recoverInterruptedSave();

    // The records of the last successful load, in file order; owned by the storage.
    std::vector<DataBlockUI*> getBlocks() const;
    std::vector<DataTitleUp*> getTiles() const;

    DataGameStorage(const DataGameStorage&) = delete;
    DataGameStorage& operator=(const DataGameStorage&) = delete;

private:
    friend class engine::ProcessSingleton<DataGameStorage>;
    // One snapshot file of a save: its text, ready to write, and where it goes.
    struct Snapshot
    {
        std::string path;
        const char* digestKey;
        std::string text;
        std::string digest;
        // The digest the settings held before this save: the committed one, unless an earlier
        // save still on its way fails.
        std::string previousDigest;
    };
    // The files of one save on their way, shared by the writer's two steps.
    struct PendingSave
    {
        std::vector<Snapshot> files;
        // All written beside (and so this save's own to remove should it not count).
        bool written = false;
    };
    // What the writer leaves for the main thread (DataGameStorage.cpp).
    struct WriterReports;

    DataGameStorage();
    // A reset waits for the saves handed over, so that the next storage finds them.
    void beforeProcessReset();
    // Full path of a snapshot file in the writable directory.
    static std::string fullPath(const char* fileName);
    static Snapshot snapshotOf(const char* fileName, const char* digestKey, const char* rootKey,
                               std::vector<engine::Value> list);
    // Stores the digests (and the current score of `scores`, when given) and hands the files
    // with the settings to the writer.
    void handOver(std::vector<Snapshot> files, UserData* scores);
    void takeInReports();
    // On the writer: the pending files of a save, each read back and checked against its
    // digest; false (logged, nothing left beside) when one cannot be.
    [[nodiscard]] static bool writePendingFiles(PendingSave& save, WriterReports& reports);
    // On the writer, once the settings write is over: a save that counted moves its pending
    // files into place, one that did not removes them.
    static void finishCommit(const PendingSave& save, WriterReports& reports, bool counted);
    // Moves a pending file that `committedDigest` names into place, and removes any other.
    static void settle(const std::string& path, const std::string& committedDigest);
    // The text of whichever of the file and its pending copy matches the stored digest.
    [[nodiscard]] static std::optional<std::string> textNamedByDigest(const char* fileName,
                                                                      const char* digestKey);

    std::vector<std::unique_ptr<DataBlockUI>> _blocks;
    std::vector<std::unique_ptr<DataTitleUp>> _tiles;
    bool _lastSaveFailed = false;
    std::shared_ptr<WriterReports> _reports;
    // Numbers the saves of the game in progress handed over.
    uint64_t _lastHandedOver = 0;
    uint64_t _lastTakenIn = 0;
    // Saves up to this one were of a game since discarded: their outcome no longer matters.
    uint64_t _discardedUpTo = 0;
};
