/*
 * Checks the names given to kept pictures and that keeping one never replaces what is already in
 * the folder. Names hold local time, so the fixture pins the zone to UTC around each test, and the
 * expected names follow from the one fixed instant kWhen.
 */
#include "platform/SharedPicture.h"

#include "engine/io/FileUtils.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using platform::SharedPicture;

class SharedPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    // This also clears the CET-1 zone that the name test sets. The tzset() is needed for the C
    // library to take up the change at once.
    void TearDown() override
    {
        ::unsetenv("TZ");
        ::tzset();
    }
    static constexpr std::time_t kWhen = 1798898602; // 2027-01-02 14:03:22 UTC
    engine::test::TempDataDir _data;
};

TEST_F(SharedPictureTest, TheNameSaysWhenInLocalTimeWithoutColonsAndCountsOnAfterTheFirst)
{
    EXPECT_EQ(SharedPicture::nameFor(kWhen, 1, ".png"), "Vexel 2027-01-02 14-03-22.png");
    EXPECT_EQ(SharedPicture::nameFor(kWhen, 2, ".png"), "Vexel 2027-01-02 14-03-22-2.png");
    EXPECT_EQ(SharedPicture::nameFor(kWhen, 3, ""), "Vexel 2027-01-02 14-03-22-3");
    ::setenv("TZ", "CET-1", 1); // one hour east, with no time zone files needed
    ::tzset();
    // POSIX counts hours west of Greenwich as positive, so CET-1 is ahead of UTC and 14:03:22
    // becomes 15:03:22.
    EXPECT_EQ(SharedPicture::nameFor(kWhen, 1, ".png"), "Vexel 2027-01-02 15-03-22.png");
}

TEST_F(SharedPictureTest, EachPictureGetsAFreshNameAndNoneIsOverwritten)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string source = _data.file("savefile1.png");
    const std::string folder = _data.file("Pictures");
    std::filesystem::create_directory(folder);
    // Someone's own file under the first name, and a folder under the third.
    ASSERT_TRUE(files->writeStringToFile("mine", folder + "/Vexel 2027-01-02 14-03-22.png"));
    std::filesystem::create_directory(folder + "/Vexel 2027-01-02 14-03-22-3.png");

    // All three pictures share one second. The plain name is taken by a file, so the first gets
    // -2; -3 is taken by a folder, so the second gets -4 and the third -5.
    const std::vector<std::string> expected = {"Vexel 2027-01-02 14-03-22-2.png",
                                               "Vexel 2027-01-02 14-03-22-4.png",
                                               "Vexel 2027-01-02 14-03-22-5.png"};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The text differs in each round, so the check of the kept file shows that it holds this
        // picture.
        ASSERT_TRUE(files->writeStringToFile("picture " + std::to_string(i), source));
        const SharedPicture::Kept kept = SharedPicture::keep(source, folder, kWhen);
        ASSERT_TRUE(kept.ok) << kept.error;
        EXPECT_EQ(kept.path, folder + "/" + expected[i]);
        EXPECT_EQ(files->getStringFromFile(kept.path), "picture " + std::to_string(i));
    }
    EXPECT_EQ(files->getStringFromFile(folder + "/Vexel 2027-01-02 14-03-22.png"), "mine");

    const SharedPicture::Kept failed = SharedPicture::keep(source, _data.file("no-such-folder"), kWhen);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("no-such-folder"), std::string::npos) << failed.error;
}

} // namespace
