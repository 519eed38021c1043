// How a save of the game in progress becomes durable: the new files wait beside the old ones
// until the settings flush that names them, a load takes whichever file its digest names, and
// the next start finishes or drops what a killed save left behind.
#include "storage/DataGameStorage.h"

#include "storage/GameData.h"
#include "storage/MD5.h"
#include "storage/UserData.h"
#include "support/CraftedSnapshot.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include "engine/base/ProcessSingleton.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::test::CraftedSnapshot;
using engine::test::namesIn;
using engine::test::TempDataDir;

class SnapshotCommit : public ::testing::Test
{
protected:
    DataGameStorage* storage() const { return DataGameStorage::getInstance(); }
    UserData& scores() const { return *GameData::getInstance()->getUserData(); }
    std::string path(const char* name) const { return _data.file(name); }
    std::string pending(const char* name) const { return _data.file(name) + DataGameStorage::kPendingSuffix; }
    static std::vector<DataBlockUI> blocksOf(int32_t marker)
    {
        return {{8, 5, marker, -455.0f, 0.0f, 0.0f}, {1, 7, marker, 0.0f, 0.0f, 90.0f}};
    }
    static std::vector<DataTitleUp> tilesOf(int32_t marker, int count)
    {
        std::vector<DataTitleUp> tiles;
        for (int i = 0; i < count; ++i) {
            tiles.emplace_back(3, false, false, marker, static_cast<float>(i % 10),
                               static_cast<float>(i / 10));
        }
        return tiles;
    }
    // The marker both files carry, or -1 when they do not load or disagree.
    int32_t loadedMarker() const
    {
        if (!storage()->loadDataBlockUIFromFile() || !storage()->loadDataTileUpFromFile()) {
            return -1;
        }
        const int32_t marker = storage()->getBlocks().front()->posIndex;
        return storage()->getTiles().front()->stage == marker ? marker : -1;
    }

    // The disk work the writer's thread has done so far, read on that thread.
    static engine::FileUtils::DiskWork writerDiskWork()
    {
        engine::FileUtils::DiskWork work;
        engine::DiskWriter::getInstance()->submit(
            {}, [&work] { work = engine::FileUtils::diskWorkOfThisThread(); });
        engine::DiskWriter::getInstance()->waitIdle();
        return work;
    }

    TempDataDir _data;
};

TEST_F(SnapshotCommit, ASaveWritesBothFilesInPlaceAndLeavesNothingBeside)
{
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 7), scores()));
    EXPECT_EQ(loadedMarker(), 2);
    EXPECT_EQ(namesIn(_data.path()),
              (std::vector<std::string>{DataGameStorage::kBlockFileName, DataGameStorage::kTileFileName,
                                        "settings.plist", "settings.plist.bak"}));
    // The digests are on disk with the save: a fresh start reads the same.
    const auto onDisk = engine::FileUtils::getInstance()->getValueMapFromFile(path("settings.plist"));
    EXPECT_EQ(onDisk.at(DataGameStorage::kTileDigestKey).asString(),
              md5(engine::FileUtils::getInstance()->getStringFromFile(path(DataGameStorage::kTileFileName))));
}

// Four fsync calls make a commit whole and durable: the two pending files, the settings, then
// their folder once. All of them on the writer's thread, none on the thread that saves.
TEST_F(SnapshotCommit, ACommitSyncsFourTimesAllOnTheWriter)
{
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    const engine::FileUtils::DiskWork mainBefore = engine::FileUtils::diskWorkOfThisThread();
    const engine::FileUtils::DiskWork writerBefore = writerDiskWork();
    scores().setScore(7);
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 7), scores()));
    const engine::FileUtils::DiskWork mainAfter = engine::FileUtils::diskWorkOfThisThread();
    const engine::FileUtils::DiskWork writerAfter = writerDiskWork();
    EXPECT_EQ(mainAfter.filesWritten - mainBefore.filesWritten, 0u);
    EXPECT_EQ(mainAfter.syncs - mainBefore.syncs, 0u);
    EXPECT_EQ(writerAfter.filesWritten - writerBefore.filesWritten, 3u);
    EXPECT_EQ(writerAfter.syncs - writerBefore.syncs, 4u);
    EXPECT_EQ(loadedMarker(), 2);
}

// Saves handed over while the writer is still busy: only the newest is written, whole.
TEST_F(SnapshotCommit, SavesHandedOverBeforeTheWriterGetsToThemLeaveOnlyTheNewest)
{
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    const engine::DiskWriter::Counts before = writer->counts();
    writer->holdForTesting();
    for (int marker = 2; marker <= 4; ++marker) {
        scores().setScore(10 * marker);
        storage()->handOverGameInProgress(blocksOf(marker), tilesOf(marker, marker + 3), scores());
    }
    EXPECT_EQ(loadedMarker(), 4) << "a load waits for the writer";
    EXPECT_EQ(writer->counts().run - before.run, 1u);
    EXPECT_EQ(writer->counts().replaced - before.replaced, 2u);
    EXPECT_EQ(scores().getSavedCurrentScore(), 40);
    engine::UserDefault::getInstance()->reload(); // what a fresh start reads
    EXPECT_EQ(scores().getSavedCurrentScore(), 40);
    EXPECT_EQ(loadedMarker(), 4);
}

// A save of the moment the files already hold writes nothing: after a restart on it, or a
// second save request with nothing played between. Once a save failed, the same moment is
// written again.
TEST_F(SnapshotCommit, ASaveOfTheMomentOnDiskWritesNothing)
{
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    scores().setScore(12);
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    uint64_t run = writer->counts().run;
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    EXPECT_EQ(writer->counts().run, run) << "saved again with nothing played";

    // A fresh start on the same directory restores the game and leaves it as it was.
    engine::ProcessSingleton<engine::UserDefault>::resetForTestingOnly();
    engine::ProcessSingleton<DataGameStorage>::resetForTestingOnly();
    ASSERT_EQ(loadedMarker(), 1);
    scores().setRestoredScore(scores().getSavedCurrentScore());
    run = writer->counts().run;
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    EXPECT_EQ(writer->counts().run, run) << "saved again after a restart";

    scores().setScore(13); // the score alone changed: written
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 5), scores()));
    EXPECT_EQ(writer->counts().run, run + 1);

    // A save that fails, then the very same moment: written, and it counts.
    std::filesystem::create_directory(pending(DataGameStorage::kTileFileName));
    EXPECT_FALSE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 6), scores()));
    std::filesystem::remove(pending(DataGameStorage::kTileFileName));
    run = writer->counts().run;
    EXPECT_TRUE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 6), scores()));
    EXPECT_EQ(writer->counts().run, run + 1);
    EXPECT_EQ(loadedMarker(), 2);
}

// A save that fails on the writer while the game goes on: a settings write handed over before
// the failure is known still carries the previous save's digests and score, never the new score
// without its board; the failure is reported and the store reads the previous score again.
TEST_F(SnapshotCommit, ASaveThatFailsOnTheWriterLeavesNoScoreWithoutItsBoard)
{
    scores().setScore(5);
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 3), scores()));
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    writer->holdForTesting();
    std::filesystem::create_directory(pending(DataGameStorage::kTileFileName)); // in the way
    scores().setScore(9);
    storage()->handOverGameInProgress(blocksOf(2), tilesOf(2, 9), scores());
    settings->setIntegerForKey("menu", 3); // a menu's change, flushed from a frame
    settings->flushOrKeepPending();
    EXPECT_FALSE(storage()->lastSaveFailed()) << "not known yet";

    EXPECT_FALSE(storage()->finishSaves());
    EXPECT_TRUE(storage()->lastSaveFailed());
    EXPECT_EQ(scores().getSavedCurrentScore(), 5);
    settings->reload(); // what a fresh start reads
    EXPECT_EQ(scores().getSavedCurrentScore(), 5);
    EXPECT_EQ(settings->getIntegerForKey("menu"), 3);
    EXPECT_EQ(loadedMarker(), 1);

    // The next save goes through.
    std::filesystem::remove(pending(DataGameStorage::kTileFileName));
    storage()->handOverGameInProgress(blocksOf(3), tilesOf(3, 9), scores());
    EXPECT_TRUE(storage()->finishSaves());
    EXPECT_EQ(loadedMarker(), 3);
}

// The states a kill can leave, each set up by hand: which one loads and what the next start
// leaves on disk.
TEST_F(SnapshotCommit, AKilledSaveLoadsTheFileItsDigestNamesAndTheNextStartTidiesUp)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    struct Case
    {
        const char* name;
        bool committed; // the digests naming the new files reached the settings
        bool tileMoved; // the tile file was already moved into place
        int32_t expected;
    };
    const Case cases[] = {
        {"killed before the commit", false, false, 1},
        {"killed after the commit, before the moves", true, false, 2},
        {"killed between the two moves", true, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 4), scores()));
        // What the killed save had written beside the files.
        CraftedSnapshot next;
        const std::string blockText =
            CraftedSnapshot::fileText(DataGameStorage::kBlockRootKey,
                                      "<dict><key>blockType</key><integer>8</integer><key>posIndex</key>"
                                      "<integer>2</integer></dict>");
        const std::string tileText = CraftedSnapshot::fileText(
            DataGameStorage::kTileRootKey, "<dict><key>stage</key><integer>2</integer><key>posInBoardX</key>"
                                           "<real>3</real></dict>");
        ASSERT_TRUE(files->writeStringToFile(blockText, pending(DataGameStorage::kBlockFileName)));
        ASSERT_TRUE(files->writeStringToFile(tileText, c.tileMoved
                                                           ? path(DataGameStorage::kTileFileName)
                                                           : pending(DataGameStorage::kTileFileName)));
        // And a temporary file of a writer that died.
        const std::string leftover = pending(DataGameStorage::kTileFileName) + ".tmp-" +
                                     std::to_string(engine::test::unusedProcessId()) + "-0-1";
        std::ofstream(leftover) << "half";
        if (c.committed) {
            engine::UserDefault::getInstance()->setStringForKey(DataGameStorage::kBlockDigestKey,
                                                                md5(blockText));
            engine::UserDefault::getInstance()->setStringForKey(DataGameStorage::kTileDigestKey,
                                                                md5(tileText));
        }
        EXPECT_EQ(loadedMarker(), c.expected);

        storage()->recoverInterruptedSave();
        EXPECT_EQ(loadedMarker(), c.expected);
        EXPECT_FALSE(std::filesystem::exists(pending(DataGameStorage::kBlockFileName)));
        EXPECT_FALSE(std::filesystem::exists(pending(DataGameStorage::kTileFileName)));
        EXPECT_FALSE(std::filesystem::exists(leftover));
    }
}

TEST_F(SnapshotCommit, ASaveWhoseDigestsCannotBeStoredLeavesThePreviousSaveWhole)
{
    scores().setScore(5);
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(1), tilesOf(1, 3), scores()));
    EXPECT_FALSE(storage()->lastSaveFailed());
    // Something in the way of the settings file: the flush, and so the commit, fails.
    std::filesystem::remove(path("settings.plist"));
    std::filesystem::create_directory(path("settings.plist"));
    scores().setScore(9); // a new best, too
    EXPECT_FALSE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 9), scores()));
    EXPECT_TRUE(storage()->lastSaveFailed());
    EXPECT_EQ(loadedMarker(), 1);
    EXPECT_FALSE(std::filesystem::exists(pending(DataGameStorage::kBlockFileName)));
    EXPECT_FALSE(std::filesystem::exists(pending(DataGameStorage::kTileFileName)));
    // The score that a later flush of the settings writes is still the one of save 1; the best
    // score is not part of the game in progress and stays.
    EXPECT_EQ(scores().getSavedCurrentScore(), 5);
    EXPECT_EQ(scores().getHightScore(), 9);
    std::filesystem::remove(path("settings.plist"));

    // The next save goes through, and a discarded game has nothing left to save.
    ASSERT_TRUE(storage()->saveGameInProgress(blocksOf(2), tilesOf(2, 9), scores()));
    EXPECT_FALSE(storage()->lastSaveFailed());
    EXPECT_EQ(scores().getSavedCurrentScore(), 9);
    std::filesystem::remove(path("settings.plist"));
    std::filesystem::create_directory(path("settings.plist"));
    EXPECT_FALSE(storage()->saveGameInProgress(blocksOf(3), tilesOf(3, 9), scores()));
    storage()->clearLocal();
    EXPECT_FALSE(storage()->lastSaveFailed());
    std::filesystem::remove(path("settings.plist"));
}

TEST_F(SnapshotCommit, FilesOfAnEarlierVersionStillLoad)
{
    // Written in place with the digests stored afterwards, as the game always did.
    CraftedSnapshot snapshot;
    snapshot.block("8", "5", "-455", "0", "0").tile("3", "4", "4").plantFiles();
    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    ASSERT_TRUE(storage()->loadDataTileUpFromFile());
    EXPECT_EQ(storage()->getTiles().front()->posInBoardX, 4.0f);
}

TEST_F(SnapshotCommit, AHugeFileIsRefusedUnreadAndElementsThatAreNoDictionariesAreSkipped)
{
    engine::test::LogCapture log(engine::log::Level::Warning);
    CraftedSnapshot huge;
    huge.block("8", "5", "-455", "0", "0");
    const std::string tile = "<dict><key>colorType</key><integer>3</integer></dict>\n";
    while (huge.tileFileText().size() <= DataGameStorage::kMaxFileBytes) {
        huge.rawTileElement(std::string(tile).append(2000, ' '));
    }
    huge.plantFiles();
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());
    EXPECT_TRUE(log.contains("storage", "larger than"));

    CraftedSnapshot odd;
    odd.block("8", "5", "-455", "0", "0")
        .rawBlockElement("<string>a block</string>")
        .rawBlockElement("<integer>4</integer>")
        .block("1", "2", "0", "0", "0");
    odd.tile("3", "1", "1");
    odd.plantFiles();
    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    ASSERT_EQ(storage()->getBlocks().size(), 2u);
    EXPECT_EQ(storage()->getBlocks()[1]->blockType, 1);
    EXPECT_TRUE(log.contains("storage", "skipped 2 elements"));
}

} // namespace
