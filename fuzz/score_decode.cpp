// The score records' decoding: the six stored texts of the best and the current score (number,
// addend, sum each), taken from the input's lines, read back through the consistency checks.
#include "FuzzSupport.h"

#include "engine/io/UserDefault.h"
#include "storage/UserData.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexel_fuzz::dataDir();
    static const std::array<const char*, 6> keys = {
        UserData::kKeyHighScore,    UserData::kKeyHighScoreAddend,    UserData::kKeyHighScoreSum,
        UserData::kKeyCurrentScore, UserData::kKeyCurrentScoreAddend, UserData::kKeyCurrentScoreSum,
    };
    const std::string text = vexel_fuzz::asText(data, size);
    size_t start = 0;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const char* key : keys) {
        const size_t end = text.find('\n', start);
        store->setStringForKey(
            key, text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    UserData records;
    (void)records.getHightScore();
    (void)records.getSavedCurrentScore();
    return 0;
}
