/*
 * Keeps the player's scores, achievement progress and finished games in memory and mirrors them to
 * one property list. Calls that read or change these records first go through load(), which reads
 * the file once and creates the writer that save() needs. A change updates the members, then
 * save() turns the whole state into text and hands it to the writer, so the file is replaced as a
 * unit. Stored values are checked one by one when read, and a damaged file is moved away before
 * its readable part is written again.
 */
#include "platform/LocalGameService.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "platform/BackgroundFileWriter.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace platform {

namespace {

constexpr const char* kTag = "host";
// These keys are the file format, shared by save() and the readers. A renamed key makes the old
// value look absent, not damaged, so it would be dropped without a warning at the next save.
constexpr const char* kBestScoreKey = "bestScore";
constexpr const char* kAchievementsKey = "achievements";
constexpr const char* kFinishedGamesKey = "finishedGames";
constexpr const char* kLastGameKey = "lastGame";
constexpr const char* kGameKey = "game";
constexpr const char* kScoreKey = "score";
constexpr const char* kFinishedAtKey = "finishedAt";
// Ten games and seven achievements take under 3 KiB; anything far larger is no file of ours.
constexpr size_t kMostFileBytes = 256 * 1024;
// Bounds the search in setAside(), which tests one file name per step.
constexpr int kMostSetAsideNames = 1000;

// Checked before a value is converted, so a string such as "12" counts as senseless instead of
// being read as a number.
bool isInteger(const engine::Value& value)
{
    return value.getType() == engine::Value::Type::Integer;
}

// Progress may be stored as a whole number: an integer 1 is as good as a real 1.0.
bool isNumber(const engine::Value& value)
{
    return isInteger(value) || value.getType() == engine::Value::Type::Real;
}

// The pointer leads into `map` and is good only while that map lives. nullptr means the key is
// absent, which the top-level readers accept as "keep the default", unlike a value of the wrong
// type.
const engine::Value* find(const engine::ValueMap& map, const char* key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// One finished game as stored, or nullopt when it makes no sense.
std::optional<FinishedGame> readFinishedGame(const engine::Value& value)
{
    if (value.getType() != engine::Value::Type::Map) {
        return std::nullopt;
    }
    const engine::ValueMap& fields = value.asValueMap();
    const engine::Value* game = find(fields, kGameKey);
    const engine::Value* score = find(fields, kScoreKey);
    const engine::Value* finishedAt = find(fields, kFinishedAtKey);
    if (game == nullptr || score == nullptr || finishedAt == nullptr || !isInteger(*game) ||
        !isInteger(*score) || !isInteger(*finishedAt)) {
        return std::nullopt;
    }
    const FinishedGame entry{game->asInt64(), score->asInt(), finishedAt->asInt64()};
    // Game numbers start at 1 and recordFinishedGame() refuses scores of 0 or less, so such
    // entries cannot be its own. The last test catches a score too large for int: 5000000000
    // differs from whatever asInt() gives for it.
    if (entry.game <= 0 || entry.score <= 0 || entry.finishedAt < 0 || entry.score != score->asInt64()) {
        return std::nullopt;
    }
    return entry;
}

} // namespace

LocalGameService::LocalGameService() = default;

LocalGameService::~LocalGameService()
{
    flush();
}

// A strict order, as std::sort requires. With equal scores of 500, the game that ended at 90 goes
// before the one that ended at 100. The game number settles what is left, so the result does not
// depend on std::sort keeping equal elements in place.
bool LocalGameService::ranksBefore(const FinishedGame& a, const FinishedGame& b)
{
    if (a.score != b.score) {
        return a.score > b.score;
    }
    if (a.finishedAt != b.finishedAt) {
        return a.finishedAt < b.finishedAt;
    }
    return a.game < b.game;
}

std::string LocalGameService::path() const
{
    return _writer ? _writer->path() : std::string();
}

void LocalGameService::submitScore(int score)
{
    load();
    // The best starts at 0, so a score of 0 or below is never stored, and repeating the best
    // causes no write.
    if (score > _bestScore) {
        _bestScore = score;
        save();
    }
}

void LocalGameService::reportAchievement(const std::string& id, float progress)
{
    if (id.empty()) {
        engine::log::warn(kTag, "reportAchievement without an identifier: ignored");
        return;
    }
    load();
    // An identifier never reported is at 0 already: the game reports every achievement at each
    // menu, most at 0, and writing the file for nothing would only wear the disk.
    const auto found = _achievements.find(id);
    const float stored = found == _achievements.end() ? 0.0f : found->second;
    if (progress > stored) {
        _achievements[id] = progress;
        save();
    }
}

int64_t LocalGameService::newGameNumber()
{
    load();
    // Stored with the next change; a number handed out and never recorded is simply skipped.
    return ++_lastGame;
}

void LocalGameService::recordFinishedGame(int64_t game, int score, int64_t finishedAt)
{
    if (score <= 0) {
        return;
    }
    load();
    // Keeps the counter at or above every recorded number, so that newGameNumber() cannot hand out
    // this one again.
    _lastGame = std::max(_lastGame, game);
    // The old entry goes first, whatever its score, so one game never holds two places: a game
    // recorded at 400 and again at 700 leaves only the 700.
    _topScores.erase(std::remove_if(_topScores.begin(), _topScores.end(),
                                    [game](const FinishedGame& entry) { return entry.game == game; }),
                     _topScores.end());
    _topScores.push_back({game, score, finishedAt});
    // Sorting has to come before the cut, which drops the tail. With ten entries kept, an eleventh
    // that ranks last is added here and removed again just below.
    std::sort(_topScores.begin(), _topScores.end(), ranksBefore);
    if (_topScores.size() > kTopScoreCount) {
        _topScores.resize(kTopScoreCount);
    }
    // The best submitted during the game is this score or more; a service that missed the
    // submissions (a file set aside meanwhile) still knows its best from the games.
    _bestScore = std::max(_bestScore, score);
    save();
}

GameServiceRecords LocalGameService::records()
{
    // Reading also loads, so a screen opened before any score was submitted still shows the stored
    // records. The caller gets copies that later changes do not touch.
    load();
    GameServiceRecords records;
    records.topScores = _topScores;
    records.bestScore = _bestScore;
    records.achievements = _achievements;
    return records;
}

int LocalGameService::bestScore()
{
    load();
    return _bestScore;
}

float LocalGameService::achievementProgress(const std::string& id)
{
    load();
    const auto found = _achievements.find(id);
    return found == _achievements.end() ? 0.0f : found->second;
}

bool LocalGameService::flush()
{
    // Without a writer nothing has been loaded or changed, so there is nothing to wait for and the
    // answer is true. This also lets the destructor of an unused service leave the disk alone.
    return _writer == nullptr || _writer->flush();
}

void LocalGameService::load()
{
    if (_loaded) {
        return;
    }
    // Set before the work, so a file that is missing or damaged is not read again on each later
    // call.
    _loaded = true;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string file = files->getWritablePath() + kFileName;
    // Created before the early returns below: on a first run there is no file, yet the next save()
    // needs the writer.
    _writer = std::make_unique<BackgroundFileWriter>(file);
    files->removeStaleTemporaryFiles(file);
    if (!files->isFileExist(file)) {
        return;
    }
    const std::optional<std::string> text = files->getStringFromFileWithin(file, kMostFileBytes);
    // A file that could not be read gives a default value, so this case and text that is no
    // property list both meet the single type check below.
    const engine::Value root = text ? engine::plist::parse(*text) : engine::Value();
    if (root.getType() != engine::Value::Type::Map) {
        const std::string aside = setAside(file);
        engine::log::warn(kTag, "%s is damaged (no property list): %s; the desktop game service starts empty",
                          file.c_str(),
                          aside.empty() ? "it could not be moved aside" : ("set aside as " + aside).c_str());
        return;
    }

    const engine::ValueMap& stored = root.asValueMap();
    // Each reader stores its good values directly in the members and returns only the number of
    // bad ones, so one bad entry does not cost the player the others.
    const int senseless = readScores(stored) + readAchievements(stored) + readFinishedGames(stored);
    if (senseless > 0) {
        const std::string aside = setAside(file);
        engine::log::warn(kTag,
                          "%s is damaged (%d entries make no sense): %s; the desktop game service goes on "
                          "with the rest (%zu games)",
                          file.c_str(), senseless,
                          aside.empty() ? "it could not be moved aside" : ("set aside as " + aside).c_str(),
                          _topScores.size());
        // What could be read is written back at once: the file is no longer there to hold it.
        save();
    }
}

int LocalGameService::readScores(const engine::ValueMap& stored)
{
    int senseless = 0;
    // A missing key is no damage: the member keeps its 0. Only a value that is present but of the
    // wrong type or negative is counted.
    if (const engine::Value* best = find(stored, kBestScoreKey)) {
        if (isInteger(*best) && best->asInt() >= 0) {
            _bestScore = best->asInt();
        } else {
            ++senseless;
        }
    }
    if (const engine::Value* last = find(stored, kLastGameKey)) {
        if (isInteger(*last) && last->asInt64() >= 0) {
            _lastGame = last->asInt64();
        } else {
            ++senseless;
        }
    }
    return senseless;
}

int LocalGameService::readAchievements(const engine::ValueMap& stored)
{
    const engine::Value* achievements = find(stored, kAchievementsKey);
    if (achievements == nullptr) {
        return 0;
    }
    int senseless = achievements->getType() != engine::Value::Type::Map ? 1 : 0;
    for (const auto& [id, progress] : achievements->asValueMap()) {
        if (!id.empty() && isNumber(progress)) {
            _achievements[id] = progress.asFloat();
        } else {
            ++senseless;
        }
    }
    return senseless;
}

int LocalGameService::readFinishedGames(const engine::ValueMap& stored)
{
    const engine::Value* games = find(stored, kFinishedGamesKey);
    if (games == nullptr) {
        return 0;
    }
    int senseless = games->getType() != engine::Value::Type::Vector ? 1 : 0;
    for (const engine::Value& value : games->asValueVector()) {
        const std::optional<FinishedGame> entry = readFinishedGame(value);
        // Of two entries with the same game number the first in the file is kept and the second
        // counts as senseless.
        const bool repeated =
            entry && std::any_of(_topScores.begin(), _topScores.end(),
                                 [&](const FinishedGame& kept) { return kept.game == entry->game; });
        if (!entry || repeated) {
            ++senseless;
            continue;
        }
        _topScores.push_back(*entry);
        // The games can raise both values when the file lacks its own: with games 4 and 7 and no
        // stored counter, the next new game gets 8.
        _lastGame = std::max(_lastGame, entry->game);
        _bestScore = std::max(_bestScore, entry->score);
    }
    std::sort(_topScores.begin(), _topScores.end(), ranksBefore);
    if (_topScores.size() > kTopScoreCount) {
        _topScores.resize(kTopScoreCount);
    }
    return senseless;
}

// Needs load() to have made the writer. The text is built here on the calling thread, so the
// writer receives a finished string and never reads the members while they change.
void LocalGameService::save()
{
    engine::ValueMap achievements;
    for (const auto& [id, progress] : _achievements) {
        achievements.emplace(id, engine::Value(progress));
    }
    engine::ValueVector games;
    for (const FinishedGame& entry : _topScores) {
        engine::ValueMap fields;
        fields.emplace(kGameKey, engine::Value(entry.game));
        fields.emplace(kScoreKey, engine::Value(entry.score));
        fields.emplace(kFinishedAtKey, engine::Value(entry.finishedAt));
        games.emplace_back(std::move(fields));
    }
    engine::ValueMap records;
    records.emplace(kBestScoreKey, engine::Value(_bestScore));
    records.emplace(kLastGameKey, engine::Value(_lastGame));
    records.emplace(kAchievementsKey, engine::Value(std::move(achievements)));
    records.emplace(kFinishedGamesKey, engine::Value(std::move(games)));
    _writer->write(engine::plist::serialize(records));
}

std::string LocalGameService::setAside(const std::string& path)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (int number = 1; number <= kMostSetAsideNames; ++number) {
        std::string aside = path + ".bad";
        if (number > 1) {
            aside += '-';
            aside += std::to_string(number);
        }
        if (files->isFileExist(aside)) {
            continue;
        }
        // Only the first free name is tried. A failed rename gives an empty string, as does
        // running out of names, and the callers then word their warning accordingly.
        return files->renameFile(path, aside) ? aside : std::string();
    }
    return std::string();
}

} // namespace platform
