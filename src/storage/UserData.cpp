/*
 * Keeps the current and the best score in memory and moves them to and from the store as checked
 * triples. On the way out a number becomes decimal text, then its encoding; on the way in it is
 * decoded and parsed. The best score is loaded unchecked at construction and checked when asked
 * for, while the saved current score is read and checked in one call.
 */
#include "storage/UserData.h"

#include "engine/base/Random.h"
#include "engine/io/UserDefault.h"
#include "storage/ScoreEncoding.h"

#include <cstdint>
#include <utility>

namespace {

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// The number stored under `key`: decoded, then read as leading white space, a sign and digits.
int64_t readEncoded(const char* key, const std::string& defaultValue)
{
    return ScoreEncoding::readLeadingNumber(
        ScoreEncoding::decode(store()->getStringForKey(key, defaultValue)));
}

UserData::ScoreSubmitter& scoreSubmitter()
{
    static UserData::ScoreSubmitter installed;
    return installed;
}

void submit(int score)
{
    if (const UserData::ScoreSubmitter& submitter = scoreSubmitter()) {
        submitter(score);
    }
}

std::string encode(int64_t number)
{
    return ScoreEncoding::encode(std::to_string(number));
}

} // namespace

void UserData::setScoreSubmitter(ScoreSubmitter submitter)
{
    scoreSubmitter() = std::move(submitter);
}

// _bestBeforeGame copies _highScore, so _highScore must stay declared first in the class.
UserData::UserData()
    : _highScore(ScoreEncoding::readLeadingInt(
          ScoreEncoding::decode(store()->getStringForKey(kKeyHighScore, kDefaultEncodedNumber)))),
      _bestBeforeGame(_highScore)
{
}

void UserData::setScore(int score)
{
    _score = score;
    // Strict, so equalling the best neither writes nor submits again.
    if (_highScore < score) {
        _highScore = score;
        saveHightScore();
        submit(_highScore);
    }
}

int UserData::getHightScore()
{
    // Checks the number in memory against the stored addend and sum; the number key is not read
    // again.
    if (tripleHolds(kKeyHighScoreAddend, kKeyHighScoreSum, _highScore)) {
        return _highScore;
    }
    submit(0);
    return 0;
}

void UserData::saveHightScore()
{
    writeTriple(kKeyHighScore, kKeyHighScoreAddend, kKeyHighScoreSum, _highScore);
}

void UserData::scynHightScore(int value)
{
    // Taken without comparison, so a lower value replaces the best too; the caller decides.
    _highScore = value;
    saveHightScore();
}

void UserData::saveCurrentScore()
{
    writeTriple(kKeyCurrentScore, kKeyCurrentScoreAddend, kKeyCurrentScoreSum, _score);
}

int UserData::getSavedCurrentScore()
{
    const int64_t stored = readEncoded(kKeyCurrentScore, kDefaultEncodedNumber);
    // Refused before narrowing, since 4294967301 would otherwise become 5.
    if (stored < INT32_MIN || stored > INT32_MAX) {
        return 0;
    }
    const int number = static_cast<int>(stored);
    return tripleHolds(kKeyCurrentScoreAddend, kKeyCurrentScoreSum, number) ? number : 0;
}

void UserData::writeTriple(const char* numberKey, const char* addendKey, const char* sumKey, int number)
{
    // The unsigned cast keeps the remainder from being negative. Number 1234 with addend 57 is
    // stored with sum 1291.
    const int addend = static_cast<int>(static_cast<unsigned int>(engine::random::nextC()) % kAddendBound);
    store()->setStringForKey(numberKey, encode(number));
    store()->setStringForKey(addendKey, encode(addend));
    // In 64 bits: a best score near the top of int plus its addend must not overflow.
    store()->setStringForKey(sumKey, encode(static_cast<int64_t>(number) + addend));
}

bool UserData::tripleHolds(const char* addendKey, const char* sumKey, int number)
{
    const int64_t addend = readEncoded(addendKey, "");
    const int64_t sum = readEncoded(sumKey, "");
    int64_t difference = 0;
    // Edited values can lie anywhere in 64 bits, where a plain signed subtraction could overflow,
    // which is undefined.
    if (__builtin_sub_overflow(sum, addend, &difference)) {
        return false;
    }
    return difference == number;
}
