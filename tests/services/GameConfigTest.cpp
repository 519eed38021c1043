// Where the configuration comes from, what a bad file gives, and what the shipped one holds.
#include "services/GameConfig.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Puts configuration files into a writable directory and a resource root, then reads them back
// through GameConfig to see which copy wins and what becomes of absent, mistyped or overlong
// values. The map built here carries the prefix in each of its five values, so a value alone tells
// which file it came from. A test must have its file in place before the first getInstance() or
// before a load(), as those are the points where the file is read. Values that are refused read as
// empty strings, and the captured log shows what was said about them.
engine::ValueMap fullConfig(const std::string& prefix)
{
    engine::ValueMap map;
    map[GameConfig::kKeyClickReportEndpoint] = engine::Value("https://" + prefix + ".example/addsthget");
    map[GameConfig::kKeyClickReportSecret] = engine::Value(prefix + "-secret");
    map[GameConfig::kKeyAnalyticsTrackingId] = engine::Value(prefix + "-tracking");
    map[GameConfig::kKeyStoreLink] = engine::Value(prefix + "-store");
    map[GameConfig::kKeyShareLink] = engine::Value(prefix + "-share");
    return map;
}

// A resource root of the test's own, so the build's generated resources do not leak in.
class GameConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory has to exist before a test can write a file into it.
        std::filesystem::create_directories(_resources);
        engine::FileUtils::getInstance()->setResourceRoot(_resources);
    }

    // The result is handed back so that a test can stop at a failed write and not go on to judge a
    // configuration that never reached the disk.
    bool write(const engine::ValueMap& map, const std::string& path)
    {
        return engine::FileUtils::getInstance()->writeValueMapToFile(map, path);
    }

    // Must stay declared above _resources, whose initializer calls file() on it; members are
    // initialized in the order of declaration.
    engine::test::TempDataDir _data;
    // The trailing slash matters: the tests append the file name to this text directly.
    std::string _resources = _data.file("resources/");
};

} // namespace

TEST_F(GameConfigTest, WritableCopyWinsOverTheResources)
{
    ASSERT_TRUE(write(fullConfig("resource"), _resources + GameConfig::kFileName));
    // No load() is needed here, as the first getInstance() already reads the file.
    GameConfig* config = GameConfig::getInstance();
    EXPECT_EQ(config->getClickReportEndpoint(), "https://resource.example/addsthget");
    EXPECT_EQ(config->getSourcePath(), _resources + GameConfig::kFileName);

    // The resource copy stays where it is, so from here on both files exist and the choice between
    // them is what is tested.
    ASSERT_TRUE(write(fullConfig("writable"), _data.file(GameConfig::kFileName)));
    // The instance holds on to the values it has read until load() is called again.
    config->load();
    EXPECT_EQ(config->getClickReportEndpoint(), "https://writable.example/addsthget");
    EXPECT_EQ(config->getClickReportSecret(), "writable-secret");
    EXPECT_EQ(config->getAnalyticsTrackingId(), "writable-tracking");
    EXPECT_EQ(config->getStoreLink(), "writable-store");
    EXPECT_EQ(config->getShareLink(), "writable-share");
}

TEST_F(GameConfigTest, MissingDamagedOrMistypedValuesStayEmpty)
{
    // Capturing has to start before getInstance(), because the warning about the missing file is
    // given while the instance first reads.
    engine::test::LogCapture logs(engine::log::Level::Warning);
    GameConfig* config = GameConfig::getInstance();
    EXPECT_TRUE(config->getSourcePath().empty());
    EXPECT_TRUE(config->getAnalyticsTrackingId().empty());
    EXPECT_EQ(logs.messages(engine::log::Level::Warning, "config").size(), 1u)
        << "no file anywhere is said once";

    // The text breaks off inside the first key, so there is no complete entry to take a value
    // from.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("<plist><dict><key>",
                                                                    _data.file(GameConfig::kFileName)));
    config->load();
    EXPECT_TRUE(config->getClickReportEndpoint().empty());

    engine::ValueMap mistyped = fullConfig("typed");
    // The number must not be turned into the text "12345". Only the wrong entry is lost: the
    // endpoint from the same file is still read.
    mistyped[GameConfig::kKeyClickReportSecret] = engine::Value(12345);
    mistyped.erase(GameConfig::kKeyShareLink);
    ASSERT_TRUE(write(mistyped, _data.file(GameConfig::kFileName)));
    config->load();
    EXPECT_EQ(config->getClickReportEndpoint(), "https://typed.example/addsthget");
    EXPECT_TRUE(config->getClickReportSecret().empty()) << "a number is not taken as the secret";
    EXPECT_TRUE(config->getShareLink().empty());
    for (const std::string& line : logs.messages(engine::log::Level::Warning, "config")) {
        EXPECT_EQ(line.find("12345"), std::string::npos) << "a secret's value is never logged: " << line;
    }
}

// The file comes from outside: a link of 10 KiB (the scene draws the share link as one line)
// or a file of any size must not be believed, and a secret's value is never logged.
TEST_F(GameConfigTest, AValueOrAFileTooLongForOursIsRefusedByName)
{
    engine::test::LogCapture logs(engine::log::Level::Warning);
    engine::ValueMap map = fullConfig("long");
    // The link comes to 21 + 10240 = 10261 bytes.
    map[GameConfig::kKeyShareLink] = engine::Value("https://long.example/" + std::string(10 * 1024, 'a'));
    // One byte over the limit, while the store link below has exactly kMaxValueBytes, so the two
    // together pin the limit as inclusive.
    map[GameConfig::kKeyClickReportSecret] = engine::Value(std::string(GameConfig::kMaxValueBytes + 1, 's'));
    const std::string longest = std::string(GameConfig::kMaxValueBytes, 'x');
    map[GameConfig::kKeyStoreLink] = engine::Value(longest);
    ASSERT_TRUE(write(map, _data.file(GameConfig::kFileName)));
    GameConfig* config = GameConfig::getInstance();
    EXPECT_TRUE(config->getShareLink().empty());
    EXPECT_TRUE(config->getClickReportSecret().empty());
    EXPECT_EQ(config->getStoreLink(), longest) << "a value of the longest length is kept";
    EXPECT_EQ(config->getAnalyticsTrackingId(), "long-tracking");
    // The warning names the key, which lets a reader find the entry without seeing its value.
    EXPECT_TRUE(logs.contains("config", GameConfig::kKeyShareLink));
    EXPECT_TRUE(logs.contains("config", GameConfig::kKeyClickReportSecret));
    for (const std::string& line : logs.messages(engine::log::Level::Warning)) {
        EXPECT_EQ(line.find("sss"), std::string::npos) << "a secret's value is never logged: " << line;
        // The short line shows that the 10 KiB link is not copied into the log either.
        EXPECT_LT(line.size(), 300u);
    }

    engine::ValueMap padded = fullConfig("padded");
    // The padding alone fills kMaxFileBytes, so with the markup around it the file is over the
    // limit. The five real values are all short, which leaves the file's size as the reason for
    // their refusal.
    padded["Padding"] = engine::Value(std::string(GameConfig::kMaxFileBytes, 'p'));
    ASSERT_TRUE(write(padded, _data.file(GameConfig::kFileName)));
    // Drops the warnings of the first load, so that "larger than" can only come from the second.
    logs.clear();
    config->load();
    // The previous load left "long-tracking" here; a refused file must clear old values, not keep
    // them.
    EXPECT_TRUE(config->getAnalyticsTrackingId().empty());
    EXPECT_TRUE(config->getShareLink().empty());
    EXPECT_TRUE(logs.contains("config", "larger than"));
}

TEST_F(GameConfigTest, ShippedConfigurationLeavesTheClickReportOff)
{
    // Replaces the empty root from SetUp, and has to do so before getInstance() reads.
    engine::FileUtils::getInstance()->setResourceRoot(std::string(VEXEL_TEST_SOURCE_DIR) +
                                                      "../assets/config/");
    GameConfig* config = GameConfig::getInstance();
    // Both paths are normalized because they contain "..". Without this check the two empty values
    // below would also pass if no file had been found.
    ASSERT_EQ(std::filesystem::weakly_canonical(config->getSourcePath()),
              std::filesystem::weakly_canonical(std::string(VEXEL_TEST_SOURCE_DIR) +
                                                "../assets/config/GameConfig.plist"));
    EXPECT_TRUE(config->getClickReportEndpoint().empty());
    EXPECT_TRUE(config->getClickReportSecret().empty());
    EXPECT_FALSE(config->getAnalyticsTrackingId().empty());
    EXPECT_FALSE(config->getStoreLink().empty());
    EXPECT_FALSE(config->getShareLink().empty());
}
