// The score records: the scrambled triples, the consistency checks that refuse edited values,
// when a best score is submitted, and that nothing here flushes the store.
#include "storage/UserData.h"

#include "engine/base/Random.h"
#include "engine/io/UserDefault.h"
#include "services/Utility.h"
#include "storage/GameData.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using platform::test::RecordingHostBridge;

namespace {

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// Takes a long long so that a score plus its addend fits even where the sum exceeds an int.
std::string encoded(long long number)
{
    return Utility::convertToASCIIAndBinary(std::to_string(number));
}

class UserDataTest : public ::testing::Test
{
protected:
    // The lambda reads _nextRandom at each draw, so a test picks the next addend by assigning the
    // member. It holds this fixture, which is why TearDown removes the source.
    void SetUp() override
    {
        engine::random::setCSource([this] { return _nextRandom; });
    }
    void TearDown() override { engine::random::setCSource(nullptr); }

    std::vector<int> submittedScores() const
    {
        std::vector<int> scores;
        for (const auto& call : _host.callsTo("submitScore")) {
            scores.push_back(std::get<int32_t>(call.args.at(0)));
        }
        return scores;
    }

    engine::test::TempDataDir _data;
    RecordingHostBridge& _host = RecordingHostBridge::install();
    int _nextRandom = 123;
};

} // namespace

TEST_F(UserDataTest, EmptyStoreReadsZeroWithoutASubmission)
{
    UserData* user = GameData::getInstance()->getUserData();
    EXPECT_EQ(user->getScore(), 0);
    EXPECT_EQ(user->getHightScore(), 0);
    EXPECT_EQ(user->getSavedCurrentScore(), 0);
    EXPECT_TRUE(submittedScores().empty()) << "0 minus 0 equals the best score 0";
    EXPECT_FALSE(GameData::getInstance()->isHandleAchievement());
}

TEST_F(UserDataTest, StoresEachNumberAsItsEncodedTripleWithoutFlushing)
{
    // Starts from a saved store, so that the unsaved changes seen at the end can only come from
    // the score calls.
    ASSERT_TRUE(store()->flush());
    _nextRandom = 1000 + 77; // reduced below the addend bound
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(1234);
    user->saveCurrentScore();

    EXPECT_EQ(store()->getStringForKey(UserData::kKeyHighScore), encoded(1234));
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyHighScore).size(), 32u) << "8 characters per digit";
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyHighScoreAddend), encoded(77));
    // A record is the number, a random addend and their sum, here 1234, 77 and 1311. Reading it
    // back checks that the sum minus the addend gives the number.
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyHighScoreSum), encoded(1234 + 77));
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyCurrentScore), encoded(1234));
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyCurrentScoreAddend), encoded(77));
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyCurrentScoreSum), encoded(1234 + 77));
    EXPECT_TRUE(store()->hasUnsavedChanges()) << "the score records leave saving to the store";

    EXPECT_EQ(user->getHightScore(), 1234);
    EXPECT_EQ(user->getSavedCurrentScore(), 1234);
}

TEST_F(UserDataTest, OnlyAStrictlyHigherScoreBecomesTheBestAndIsSubmitted)
{
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(50);
    user->setScore(40);
    const std::string storedBest = store()->getStringForKey(UserData::kKeyHighScoreSum);
    // The stored sum is 50 + 123 = 173. With another addend a rewrite of the same best would store
    // 50 + 999 = 1049, so an unchanged sum proves that nothing was written.
    _nextRandom = 999;
    user->setScore(50); // equal: neither written nor submitted
    EXPECT_EQ(store()->getStringForKey(UserData::kKeyHighScoreSum), storedBest);
    user->setScore(51);

    EXPECT_EQ(submittedScores(), (std::vector<int>{50, 51}));
    EXPECT_EQ(user->getScore(), 51);
    EXPECT_EQ(user->getHightScore(), 51);
}

TEST_F(UserDataTest, DifferentAddendsReadBackToTheSameNumber)
{
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(300);
    // The two saves store the sums 305 and 940 for the same score of 300.
    _nextRandom = 5;
    user->saveCurrentScore();
    const std::string firstSum = store()->getStringForKey(UserData::kKeyCurrentScoreSum);
    EXPECT_EQ(user->getSavedCurrentScore(), 300);
    _nextRandom = 640;
    user->saveCurrentScore();
    EXPECT_NE(store()->getStringForKey(UserData::kKeyCurrentScoreSum), firstSum);
    EXPECT_EQ(user->getSavedCurrentScore(), 300);
}

TEST_F(UserDataTest, AnEditedBestScoreIsRefusedAtTheNextLaunchAndReportedAsZero)
{
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(800);
    // Drops the submission of 800, leaving only what the next launch sends.
    _host.clear();

    // The addend 123 and the sum 923 stay in place and still give 800, which does not match the
    // edited 90000.
    store()->setStringForKey(UserData::kKeyHighScore, encoded(90000));
    UserData nextLaunch; // reads "key_Vexel" as a new run would
    EXPECT_EQ(nextLaunch.getHightScore(), 0);
    EXPECT_EQ(submittedScores(), std::vector<int>{0});

    // The in-memory best stays as read: a later setScore below it changes nothing.
    nextLaunch.setScore(1000);
    EXPECT_EQ(submittedScores(), std::vector<int>{0});
}

TEST_F(UserDataTest, AnyEditedKeyOfTheCurrentScoreTripleReadsAsZero)
{
    for (const char* key :
         {UserData::kKeyCurrentScore, UserData::kKeyCurrentScoreAddend, UserData::kKeyCurrentScoreSum}) {
        UserData* user = GameData::getInstance()->getUserData();
        user->setScore(420);
        user->saveCurrentScore();
        ASSERT_EQ(user->getSavedCurrentScore(), 420);
        // The intact triple is 420, 123 and 543. Putting 1421 in its place breaks it for each key:
        // 543 - 123 is not 1421, 543 - 1421 is not 420, and 1421 - 123 is not 420. Saving again at
        // the top of each round restores the other two keys.
        store()->setStringForKey(key, encoded(421 + 1000));
        EXPECT_EQ(user->getSavedCurrentScore(), 0) << key;
    }
}

TEST_F(UserDataTest, DamagedValuesAreRefusedWithoutFailing)
{
    // The values cover too few characters, characters other than 0 and 1, nothing at all, and far
    // too many: at 8 characters per digit, 800 would make a hundred digits, more than any integer
    // type here holds.
    const std::vector<std::string> damaged = {"0101", "abcdefgh", "", "1111111111111111111111",
                                              std::string(800, '1')};
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(7);
    user->saveCurrentScore();
    for (const std::string& value : damaged) {
        // Only the sum is damaged, while the number 7 and its addend stay valid, so the zero comes
        // from refusing the sum.
        store()->setStringForKey(UserData::kKeyCurrentScoreSum, value);
        EXPECT_EQ(user->getSavedCurrentScore(), 0) << "'" << value << "'";
        store()->setStringForKey(UserData::kKeyHighScoreSum, value);
        EXPECT_EQ(user->getHightScore(), 0) << "'" << value << "'";
    }
}

TEST_F(UserDataTest, GameServiceBestScoreIsWrittenWithoutASubmission)
{
    _nextRandom = 999;
    UserData* user = GameData::getInstance()->getUserData();
    // INT_MAX + 999 is 2147484646, beyond an int, so the sum has to be formed and read back in a
    // wider type.
    user->scynHightScore(INT_MAX); // plus the largest addend must not overflow
    EXPECT_EQ(user->getHightScore(), INT_MAX);
    // A lower value replaces the best here, whereas setScore ignores anything not above it.
    user->scynHightScore(2500);
    EXPECT_EQ(user->getHightScore(), 2500);
    EXPECT_TRUE(submittedScores().empty());

    // A fresh object reads the store, which shows that 2500 was written there and not just held in
    // memory.
    UserData nextLaunch;
    EXPECT_EQ(nextLaunch.getHightScore(), 2500);
}
