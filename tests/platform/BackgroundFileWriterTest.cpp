#include "platform/BackgroundFileWriter.h"

#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::BackgroundFileWriter;

// Many changes in a row, as a game's drops make them: the file ends with the newest, written by
// the disk writer without anyone waiting, and a flush is the only wait.
TEST(BackgroundFileWriter, TheFileEndsWithTheNewestTextWrittenByTheDiskWriter)
{
    engine::test::TempDataDir data;
    const std::string path = data.file("records.plist");
    BackgroundFileWriter writer(path);
    writer.write("first");
    engine::DiskWriter::getInstance()->waitIdle();
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path), "first") << "written with no flush";

    for (int i = 0; i < 500; ++i) {
        writer.write("change " + std::to_string(i));
    }
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path), "change 499");
    engine::DiskWriter::getInstance()->waitIdle();
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path), "change 499")
        << "no older text lands after the newest";
    EXPECT_TRUE(writer.flush()) << "nothing left to write";
}

TEST(BackgroundFileWriter, AFailedWriteIsToldByTheFlushAndTheNextWriteTriesAgain)
{
    engine::test::TempDataDir data;
    const std::string folder = data.file("later/");
    BackgroundFileWriter writer(folder + "records.plist");
    writer.write("lost");
    EXPECT_FALSE(writer.flush()) << "no folder to write into";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    writer.write("kept");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(folder + "records.plist"), "kept");
}

// Quitting after the task pool has stopped: the file's writes never needed it.
TEST(BackgroundFileWriter, AFlushWritesWhatWasHandedOverAfterThePoolStopped)
{
    engine::test::TempDataDir data;
    const std::string path = data.file("records.plist");
    BackgroundFileWriter writer(path);
    engine::TaskPool::getInstance()->shutdown();
    writer.write("at the very end");
    EXPECT_TRUE(writer.flush());
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path), "at the very end");
}

} // namespace
