// The snapshot files: property lists guarded by the digest of their bytes.
#include "storage/DataGameStorage.h"

#include "storage/MD5.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/wait.h> // Required for: WEXITSTATUS, reading python's exit status

namespace {

using engine::test::TempDataDir;

// Checks saving and loading of two snapshot lists, blocks and tiles, each a property list file
// whose MD5 digest is kept in UserDefault under a key of its own. A load succeeds when the bytes
// match the digest and the file holds a non-empty array; the refused loads here return false and
// leave the earlier records in place. The fixture turns plain values into the pointer lists that
// the storage takes, and can plant hand-written files with a matching digest, so that a test gets
// past the digest check to the parsing. The last test exchanges files with Python's plistlib and
// needs python3 on the machine.
std::string readFile(const std::string& path)
{
    return engine::FileUtils::getInstance()->getStringFromFile(path);
}

// Binary mode keeps the bytes on disk equal to the text, which matters because digests are taken
// over them. The stream is a temporary, closed at the end of the statement, so the file is
// complete when this returns.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A key that was never stored and one stored as empty both read as empty here, so callers cannot
// tell them apart.
std::string storedDigest(const char* key)
{
    return engine::UserDefault::getInstance()->getStringForKey(key, "");
}

class DataGameStorageTest : public ::testing::Test
{
protected:
    DataGameStorage* storage() const { return DataGameStorage::getInstance(); }
    std::string blockFile() const { return _data.file(DataGameStorage::kBlockFileName); }
    std::string tileFile() const { return _data.file(DataGameStorage::kTileFileName); }

    // The pointers refer to this function's own copy of the records and are valid only during the
    // save call. The initializer order the tests use is blockType, colorType, posIndex, x, y,
    // rotation.
    void saveBlocks(std::vector<DataBlockUI> records)
    {
        std::vector<DataBlockUI*> view;
        for (DataBlockUI& record : records) {
            view.push_back(&record);
        }
        storage()->saveDataBlockUIToFile(view);
    }
    // Same scheme as saveBlocks. The initializer order is colorType, hasColClear, hasRowClear,
    // stage, posInBoardX, posInBoardY: the column flag comes before the row flag, so {3, false,
    // true, ...} is a row clear.
    void saveTiles(std::vector<DataTitleUp> records)
    {
        std::vector<DataTitleUp*> view;
        for (DataTitleUp& record : records) {
            view.push_back(&record);
        }
        storage()->saveDataTileUpToFile(view);
    }
    // Overwrites a file and stores the digest of the new bytes, as a save would.
    void plantFile(const std::string& path, const char* digestKey, const std::string& text)
    {
        writeFile(path, text);
        engine::UserDefault::getInstance()->setStringForKey(digestKey, md5(text));
    }

    TempDataDir _data;
};

TEST_F(DataGameStorageTest, SavedRecordsLoadBackWithPositionsTruncated)
{
    // Must exist before the saves, or the line logged by the block save would be missed.
    engine::test::LogCapture log;
    saveBlocks({{8, 3, 0, 101.75f, -20.5f, 90.0f}, {1, 6, 0, -455.0f, 0.0f, 270.0f}});
    saveTiles(
        {{3, false, true, 0, 0.0f, 0.0f}, {5, true, false, 3, 9.0f, 0.0f}, {7, false, false, 0, 0.0f, 9.0f}});

    EXPECT_TRUE(
        log.contains("storage", "hhh saveDataBlockUIToFile(const std::vector<DataBlockUI*>& arr) fullPath " +
                                    blockFile() + " "));
    // The digests are those of the bytes on disk, and they were flushed with the settings.
    EXPECT_EQ(storedDigest(DataGameStorage::kBlockDigestKey), md5(readFile(blockFile())));
    EXPECT_EQ(storedDigest(DataGameStorage::kTileDigestKey), md5(readFile(tileFile())));
    // A save leaves nothing pending in UserDefault, so a digest reaches the disk together with its
    // file.
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasUnsavedChanges());
    // The file keeps the fractional values; only the load truncates them.
    EXPECT_NE(readFile(blockFile()).find("101.75"), std::string::npos);

    // Asserts, since the record checks below index into the loaded lists.
    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    ASSERT_TRUE(storage()->loadDataTileUpFromFile());
    const auto blocks = storage()->getBlocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0]->blockType, 8);
    EXPECT_EQ(blocks[0]->colorType, 3);
    EXPECT_EQ(blocks[0]->posIndex, 0);
    EXPECT_EQ(blocks[0]->x, 101.0f);
    // Truncation goes toward zero: -20.5 becomes -20, where rounding down would give -21. Likewise
    // 101.75 becomes 101.
    EXPECT_EQ(blocks[0]->y, -20.0f);
    EXPECT_EQ(blocks[0]->rotation, 90.0f);
    EXPECT_EQ(blocks[1]->blockType, 1);
    EXPECT_EQ(blocks[1]->x, -455.0f);
    const auto tiles = storage()->getTiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->colorType, 3);
    EXPECT_TRUE(tiles[0]->hasRowClear);
    EXPECT_FALSE(tiles[0]->hasColClear);
    EXPECT_EQ(tiles[1]->stage, 3);
    EXPECT_TRUE(tiles[1]->hasColClear);
    EXPECT_EQ(tiles[1]->posInBoardX, 9.0f);
    EXPECT_EQ(tiles[2]->posInBoardY, 9.0f);
}

// Both edits leave a document that still parses with a non-empty array, so it is the digest
// comparison that refuses it. Each edit starts from the saved text, so the edits do not add up.
TEST_F(DataGameStorageTest, AFileChangedByOneByteIsRefusedAlthoughItStillParses)
{
    saveBlocks({{8, 3, 0, 0.0f, 0.0f, 0.0f}});
    saveTiles({{3, false, false, 0, 4.0f, 4.0f}});
    const std::string blocks = readFile(blockFile());
    const std::string tiles = readFile(tileFile());

    struct Edit
    {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        std::string (*apply)(std::string);
    };
    const Edit edits[] = {
        {"a space added at the end", [](std::string t) { return t + " "; }},
        {"a value edited",
         [](std::string t) {
             // The searched text is 20 characters long, 9 for the opening tag, 1 for the digit and
             // 10 for the closing tag, and its replacement is just as long. In both files it
             // matches the colorType of 3 saved above. If it were not found, the added question
             // mark would still make the bytes differ.
             const size_t at = t.find("<integer>3</integer>");
             return at == std::string::npos ? t + "?" : t.replace(at, 20, "<integer>4</integer>");
         }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        writeFile(blockFile(), edit.apply(blocks));
        writeFile(tileFile(), edit.apply(tiles));
        EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
        EXPECT_FALSE(storage()->loadDataTileUpFromFile());
    }
    // Putting the original bytes back makes both loads work again, which shows that a refused load
    // leaves the stored digest alone.
    writeFile(blockFile(), blocks);
    writeFile(tileFile(), tiles);
    EXPECT_TRUE(storage()->loadDataBlockUIFromFile());
    EXPECT_TRUE(storage()->loadDataTileUpFromFile());
}

TEST_F(DataGameStorageTest, ClearLocalInvalidatesBothUntilTheNextSave)
{
    saveBlocks({{0, 1, 0, 0.0f, 0.0f, 0.0f}});
    saveTiles({{1, false, false, 0, 1.0f, 1.0f}});
    // Only the digests are emptied. The files stay on disk, but no longer match and so cannot
    // load.
    storage()->clearLocal();

    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(blockFile()));
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(tileFile()));
    EXPECT_EQ(storedDigest(DataGameStorage::kBlockDigestKey), "");
    EXPECT_EQ(storedDigest(DataGameStorage::kTileDigestKey), "");
    EXPECT_TRUE(engine::UserDefault::getInstance()->hasUnsavedChanges()); // not flushed here
    EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());

    // Saving blocks stores only the block digest, so the tiles stay refused: the two lists become
    // valid again independently.
    saveBlocks({{0, 1, 0, 0.0f, 0.0f, 0.0f}});
    EXPECT_TRUE(storage()->loadDataBlockUIFromFile());
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());
}

TEST_F(DataGameStorageTest, MissingOrEmptyFilesAndListsNeverLoad)
{
    // Nothing has been saved yet, so there is neither a file nor a digest.
    EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());

    // A list saved empty is written with an empty array, and that file never loads.
    saveBlocks({});
    saveTiles({});
    // The array key is written even for an empty list. The save also stored a matching digest, so
    // the refusal below is due to the empty array.
    EXPECT_NE(readFile(blockFile()).find("ArrayOfBlocks"), std::string::npos);
    EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());

    // A root value that is not an array, or a document that is not a property list.
    const char* const notLists[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>ArrayOfBlocks</key>"
        "<string>x</string><key>ArrayOfTiles</key><integer>4</integer></dict></plist>",
        "not a property list",
    };
    for (const char* text : notLists) {
        SCOPED_TRACE(text);
        // The digest matches the planted text, so the load has to refuse the content itself. The
        // first text carries both root keys with values of the wrong type, a string and an
        // integer, and so serves for both files.
        plantFile(blockFile(), DataGameStorage::kBlockDigestKey, text);
        plantFile(tileFile(), DataGameStorage::kTileDigestKey, text);
        EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
        EXPECT_FALSE(storage()->loadDataTileUpFromFile());
    }
    // An empty tile file is refused even with the empty text's digest stored.
    plantFile(tileFile(), DataGameStorage::kTileDigestKey, "");
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());
}

TEST_F(DataGameStorageTest, MissingKeysReadAsZeroOrFalse)
{
    const std::string header =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD "
        "PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\"><dict>";
    // Only blockType and x are present, and the other fields must come out as zero. The x of 12.9
    // also shows truncation, loading as 12.
    plantFile(blockFile(), DataGameStorage::kBlockDigestKey,
              header + "<key>ArrayOfBlocks</key><array><dict><key>blockType</key><integer>4</integer>"
                       "<key>x</key><real>12.9</real></dict></array></dict></plist>");
    // Here -3.7 loads as -3, again toward zero, and the absent hasRowClear reads as false.
    plantFile(tileFile(), DataGameStorage::kTileDigestKey,
              header + "<key>ArrayOfTiles</key><array><dict><key>colorType</key><integer>2</integer>"
                       "<key>hasColClear</key><true/><key>posInBoardX</key><real>-3.7</real></dict></array>"
                       "</dict></plist>");

    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    const DataBlockUI& block = *storage()->getBlocks().at(0);
    EXPECT_EQ(block.blockType, 4);
    EXPECT_EQ(block.colorType, 0);
    EXPECT_EQ(block.posIndex, 0);
    EXPECT_EQ(block.x, 12.0f);
    EXPECT_EQ(block.y, 0.0f);
    EXPECT_EQ(block.rotation, 0.0f);
    ASSERT_TRUE(storage()->loadDataTileUpFromFile());
    const DataTitleUp& tile = *storage()->getTiles().at(0);
    EXPECT_EQ(tile.colorType, 2);
    EXPECT_TRUE(tile.hasColClear);
    EXPECT_FALSE(tile.hasRowClear);
    EXPECT_EQ(tile.stage, 0);
    EXPECT_EQ(tile.posInBoardX, -3.0f);
    EXPECT_EQ(tile.posInBoardY, 0.0f);
}

// The two lists fail in different ways: the block file no longer matches its digest, while the
// tile file matches but holds an empty array. Neither may clear what an earlier load produced.
TEST_F(DataGameStorageTest, AFailedLoadKeepsTheEarlierRecords)
{
    saveBlocks({{2, 5, 0, 10.0f, 20.0f, 180.0f}});
    saveTiles({{6, false, false, 0, 3.0f, 7.0f}});
    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    ASSERT_TRUE(storage()->loadDataTileUpFromFile());

    // The argument is evaluated first, so the old text is read in full before writeFile opens and
    // truncates the same file.
    writeFile(blockFile(), readFile(blockFile()) + "\n");
    saveTiles({});
    EXPECT_FALSE(storage()->loadDataBlockUIFromFile());
    EXPECT_FALSE(storage()->loadDataTileUpFromFile());

    ASSERT_EQ(storage()->getBlocks().size(), 1u);
    EXPECT_EQ(storage()->getBlocks()[0]->blockType, 2);
    EXPECT_EQ(storage()->getBlocks()[0]->rotation, 180.0f);
    ASSERT_EQ(storage()->getTiles().size(), 1u);
    EXPECT_EQ(storage()->getTiles()[0]->colorType, 6);
}

// Runs a python3 script with plistlib; returns its exit code (-1 when python cannot run).
int runPython(const TempDataDir& data, const std::string& script, const std::string& argument,
              std::string& output)
{
    const std::string scriptPath = data.file("check.py");
    writeFile(scriptPath, script);
    // The single quotes keep spaces in the paths from splitting the arguments, so neither path may
    // itself contain a single quote. Error output is merged into the pipe, which brings a failed
    // Python assert and its traceback into the test message.
    const std::string command = "python3 '" + scriptPath + "' '" + argument + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[256];
    // Reads until the script closes its output, appending at most 255 characters at a time; a
    // longer line arrives in pieces and is joined again. Draining the pipe before pclose keeps a
    // talkative script from being cut off.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    // An exit code passes through unchanged, including the shell's 127 when it finds no python3.
    // The -1 stands for a script ended by a signal, as it does above for a pipe that could not be
    // opened. Callers therefore test for 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DataGameStorageTest, FilesAreReadByPlistlibAndFilesWrittenByPlistlibLoad)
{
    // The fractional x and the negative stage must reach Python as they are, since saving does not
    // truncate.
    saveBlocks({{7, 2, 0, -455.5f, 0.0f, 90.0f}});
    saveTiles({{4, true, false, -1, 9.0f, 2.0f}});
    std::string output;
    // The script joins the directory and file name directly, so the path has to end with a
    // separator, and the names written there must equal the storage's file name constants.
    // Python's == demands the same set of keys but compares numbers by value, so 90 and 90.0 would
    // both pass.
    const int read =
        runPython(_data,
                  "import plistlib, sys\n"
                  "d = sys.argv[1]\n"
                  "b = plistlib.load(open(d + 'dataGameStorage.plist', 'rb'))['ArrayOfBlocks']\n"
                  "t = plistlib.load(open(d + 'dataTitleUpStorage.plist', 'rb'))['ArrayOfTiles']\n"
                  "assert b == [{'blockType': 7, 'colorType': 2, 'posIndex': 0, 'x': -455.5, 'y': 0.0,"
                  " 'rotation': 90.0}], b\n"
                  "assert t == [{'colorType': 4, 'hasColClear': True, 'hasRowClear': False,"
                  " 'stage': -1, 'posInBoardX': 9.0, 'posInBoardY': 2.0}], t\n",
                  _data.path(), output);
    ASSERT_EQ(read, 0) << "python3 with plistlib is needed: " << output;

    // runPython appends to output, so text from the first script would otherwise show up in the
    // second one's message.
    output.clear();
    const int wrote =
        runPython(_data,
                  "import plistlib, sys\n"
                  "d = sys.argv[1]\n"
                  "b = {'ArrayOfBlocks': [{'blockType': 1, 'colorType': 8, 'posIndex': 0,"
                  " 'x': 455.0, 'y': 3.25, 'rotation': 270.0}]}\n"
                  "t = {'ArrayOfTiles': [{'colorType': 8, 'hasColClear': False, 'hasRowClear': True,"
                  " 'stage': 0, 'posInBoardX': 5.0, 'posInBoardY': 6.0}]}\n"
                  "plistlib.dump(b, open(d + 'dataGameStorage.plist', 'wb'))\n"
                  "plistlib.dump(t, open(d + 'dataTitleUpStorage.plist', 'wb'))\n",
                  _data.path(), output);
    ASSERT_EQ(wrote, 0) << output;
    auto* settings = engine::UserDefault::getInstance();
    // Python writes the files but no digests, so these are computed from the bytes on disk. The
    // script has ended by now, because pclose waits for it, and the files are complete.
    settings->setStringForKey(DataGameStorage::kBlockDigestKey, md5(readFile(blockFile())));
    settings->setStringForKey(DataGameStorage::kTileDigestKey, md5(readFile(tileFile())));
    ASSERT_TRUE(storage()->loadDataBlockUIFromFile());
    ASSERT_TRUE(storage()->loadDataTileUpFromFile());
    EXPECT_EQ(storage()->getBlocks()[0]->colorType, 8);
    // Written as 3.25 and truncated by the load, just like a value from the storage's own file.
    EXPECT_EQ(storage()->getBlocks()[0]->y, 3.0f);
    EXPECT_EQ(storage()->getBlocks()[0]->rotation, 270.0f);
    EXPECT_TRUE(storage()->getTiles()[0]->hasRowClear);
    EXPECT_EQ(storage()->getTiles()[0]->posInBoardY, 6.0f);
}

} // namespace
