#include "storage/UserData.h"

#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "services/LeaderBoard.h"
#include "services/Utility.h"

#include <cstdint>

namespace {

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// The number stored under `key`: decoded, then read as leading white space, a sign and digits.
int64_t readEncoded(const char* key, const std::string& defaultValue)
{
    return Utility::readLeadingNumber(
        Utility::convertBinaryToASCII(store()->getStringForKey(key, defaultValue)));
}

std::string encode(int64_t number)
{
    return Utility::convertToASCIIAndBinary(std::to_string(number));
}

} // namespace

UserData::UserData()
    : _highScore(Utility::readLeadingInt(
          Utility::convertBinaryToASCII(store()->getStringForKey(kKeyHighScore, kDefaultEncodedNumber))))
{
}

void UserData::setScore(int score)
{
    _score = score;
    if (_highScore < score) {
        _highScore = score;
        saveHightScore();
        LeaderBoard::sendScore(_highScore);
    }
}

int UserData::getHightScore()
{
    if (tripleHolds(kKeyHighScoreAddend, kKeyHighScoreSum, _highScore)) {
        return _highScore;
    }
    LeaderBoard::sendScore(0);
    return 0;
}

void UserData::saveHightScore()
{
    writeTriple(kKeyHighScore, kKeyHighScoreAddend, kKeyHighScoreSum, _highScore);
}

void UserData::scynHightScore(int value)
{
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
    if (stored < INT32_MIN || stored > INT32_MAX) {
        return 0;
    }
    const int number = static_cast<int>(stored);
    return tripleHolds(kKeyCurrentScoreAddend, kKeyCurrentScoreSum, number) ? number : 0;
}

void UserData::writeTriple(const char* numberKey, const char* addendKey, const char* sumKey, int number)
{
    const int addend = static_cast<int>(static_cast<unsigned int>(engine::random::nextC()) % kAddendBound);
    store()->setStringForKey(numberKey, Utility::convertToASCIIAndBinary(Utility::int_to_string(number)));
    store()->setStringForKey(addendKey, encode(addend));
    // In 64 bits: a best score near the top of int plus its addend must not overflow.
    store()->setStringForKey(sumKey, encode(static_cast<int64_t>(number) + addend));
}

bool UserData::tripleHolds(const char* addendKey, const char* sumKey, int number)
{
    const int64_t addend = readEncoded(addendKey, "");
    const int64_t sum = readEncoded(sumKey, "");
    int64_t difference = 0;
    if (__builtin_sub_overflow(sum, addend, &difference)) {
        return false;
    }
    return difference == number;
}
