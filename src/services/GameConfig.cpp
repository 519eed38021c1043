/*
 * Finds a property-list file, parses it into a map and copies five texts from it into the
 * instance's fields. The constructor runs load(), so the getters have their values as soon as
 * getInstance() returns. A later load() overwrites the same fields, so references taken from the
 * getters then show the new texts.
 */
#include "services/GameConfig.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"

namespace {

constexpr const char* kTag = "config";

std::string findConfigFile()
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The name is appended directly, so the writable path has to end with a separator.
    const std::string writable = files->getWritablePath() + GameConfig::kFileName;
    if (files->isFileExist(writable)) {
        return writable;
    }
    const std::string resource = files->fullPathForFilename(GameConfig::kFileName);
    if (files->isFileExist(resource)) {
        return resource;
    }
    return {};
}

// A text value of the file; anything else (or nothing) reads as empty, logged by name only.
std::string readText(const engine::ValueMap& map, const char* key, const std::string& path)
{
    const auto found = map.find(key);
    if (found == map.end()) {
        engine::log::info(kTag, "%s has no %s; it stays empty", path.c_str(), key);
        return {};
    }
    // Checked before asString() so that a number such as 5 is refused rather than turned into
    // text.
    if (found->second.getType() != engine::Value::Type::String) {
        engine::log::warn(kTag, "%s: %s is not a string; it stays empty", path.c_str(), key);
        return {};
    }
    return found->second.asString();
}

} // namespace

GameConfig* GameConfig::getInstance()
{
    return engine::ProcessSingleton<GameConfig>::get();
}

GameConfig::GameConfig()
{
    load();
}

void GameConfig::load()
{
    _sourcePath = findConfigFile();
    engine::ValueMap map;
    if (_sourcePath.empty()) {
        engine::log::warn(kTag, "no %s in the writable directory or the resources; every value stays empty",
                          kFileName);
    } else {
        map = engine::FileUtils::getInstance()->getValueMapFromFile(_sourcePath);
        if (map.empty()) {
            engine::log::warn(kTag, "%s is empty or not a property-list dictionary; every value stays empty",
                              _sourcePath.c_str());
        }
    }
    // Reached with an empty map both when no file was found and when the file held nothing.
    // Clearing drops the values of an earlier load, and returning here avoids five more log lines
    // about missing keys. _sourcePath still names a file that was found but held nothing.
    if (map.empty()) {
        _clickReportEndpoint.clear();
        _clickReportSecret.clear();
        _analyticsTrackingId.clear();
        _storeLink.clear();
        _shareLink.clear();
        return;
    }
    _clickReportEndpoint = readText(map, kKeyClickReportEndpoint, _sourcePath);
    _clickReportSecret = readText(map, kKeyClickReportSecret, _sourcePath);
    _analyticsTrackingId = readText(map, kKeyAnalyticsTrackingId, _sourcePath);
    _storeLink = readText(map, kKeyStoreLink, _sourcePath);
    _shareLink = readText(map, kKeyShareLink, _sourcePath);
}
