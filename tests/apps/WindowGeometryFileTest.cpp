// Where the window was left, kept between runs: the round trip, no needless write, and damaged
// files read as no place with one log line (the window then opens centred).
#include "WindowGeometryFile.h"

#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using engine::WindowGeometry;
using namespace engine::test;

// Takes the path first, while writeStringToFile takes the text first; both are strings, so a swap
// would still compile. The result says whether the write succeeded, and the caller asserts it so
// that a failed write is not taken for a damaged file.
bool writeFile(const std::string& path, const std::string& text)
{
    return engine::FileUtils::getInstance()->writeStringToFile(text, path);
}

// The entries go inside the dict unchecked, so a case can pass a wrong type or leave a key out and
// still have well-formed XML around it.
std::string plistOf(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

TEST(WindowGeometryFile, KeepsThePlaceAndFullScreenAndWritesOnlyWhatChanged)
{
    TempDataDir data;
    const std::string path = data.file(WindowGeometryFile::kFileName);
    {
        // This object ends with the block, so the load after it, through a new object, can only
        // get the place from disk.
        WindowGeometryFile file(path);
        EXPECT_FALSE(file.load().has_value()); // the first run: none yet, and nothing said
        // The negative x and the full screen flag must both survive the round trip.
        ASSERT_TRUE(file.save({-1200, 40, 768, 1000, true}));
    }
    WindowGeometryFile file(path);
    const auto loaded = file.load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, (WindowGeometry{-1200, 40, 768, 1000, true}));

    // The same place again is not written; a new one is.
    std::filesystem::remove(path);
    // With the file removed, a skipped write shows as a file that stays missing. The skip rests on
    // the place the object last loaded, not on the disk, and still returns true.
    EXPECT_TRUE(file.save(*loaded));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(file.save({10, 20, 400, 600, false}));
    EXPECT_EQ(WindowGeometryFile(path).load(), (WindowGeometry{10, 20, 400, 600, false}));
}

TEST(WindowGeometryFile, ADamagedFileIsNoPlaceAndSaysSoOnce)
{
    TempDataDir data;
    const std::string path = data.file(WindowGeometryFile::kFileName);
    // Valid fragments shared by the cases, so that each dict case differs from a good file in one
    // respect.
    const std::string place = "<key>x</key><integer>10</integer><key>y</key><integer>20</integer>";
    const std::string size = "<key>width</key><integer>400</integer><key>height</key><integer>600</integer>";
    const std::string windowed = "<key>fullScreen</key><false/>";
    // The cut at 120 characters falls just after the opening integer tag of y. The far corner,
    // -3000000000, does not fit in 32 bits. The last case has only good entries, so its 5000
    // spaces alone must get it refused.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"not a property list", "x=10 y=20"},
        {"cut short", plistOf(place + size + windowed).substr(0, 120)},
        {"an array", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"no height", plistOf(place + "<key>width</key><integer>400</integer>" + windowed)},
        {"a text for x",
         plistOf("<key>x</key><string>10</string><key>y</key><integer>20</integer>" + size + windowed)},
        {"a fraction for y",
         plistOf("<key>x</key><integer>10</integer><key>y</key><real>20.5</real>" + size + windowed)},
        {"a window too small", plistOf(place +
                                       "<key>width</key><integer>10</integer>"
                                       "<key>height</key><integer>600</integer>" +
                                       windowed)},
        {"a window too large", plistOf(place +
                                       "<key>width</key><integer>400</integer>"
                                       "<key>height</key><integer>99999</integer>" +
                                       windowed)},
        {"a corner far away",
         plistOf("<key>x</key><integer>-3000000000</integer><key>y</key><integer>20</integer>" + size +
                 windowed)},
        {"full screen as a number", plistOf(place + size + "<key>fullScreen</key><integer>1</integer>")},
        {"full screen missing", plistOf(place + size)},
        {"far too long", plistOf(place + size + windowed + std::string(5000, ' '))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path, c.text));
        // Created after the write, so that only lines logged by the load are counted.
        LogCapture logs(engine::log::Level::Info);
        EXPECT_FALSE(WindowGeometryFile(path).load().has_value());
        ASSERT_EQ(logs.lines().size(), 1u);
        EXPECT_TRUE(logs.contains("window", "is damaged: the window opens centred"));
    }
    // The next save replaces it.
    WindowGeometryFile file(path);
    // The overlong text of the last case is still on disk here, and the same object must save
    // after failing to load it.
    EXPECT_FALSE(file.load().has_value());
    ASSERT_TRUE(file.save({10, 20, 400, 600, false}));
    EXPECT_TRUE(WindowGeometryFile(path).load().has_value());
}

} // namespace
