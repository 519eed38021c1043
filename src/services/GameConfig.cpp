#include "services/GameConfig.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"

#include <optional>
#include <string>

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

// A text value of the file; anything else (or nothing, or a text too long for any value of
// ours) reads as empty, logged by name only.
std::string readText(const engine::ValueMap& map, const char* key, const std::string& path)
{
    const auto found = map.find(key);
    if (found == map.end()) {
        engine::log::info(kTag, "%s has no %s; it stays empty", path.c_str(), key);
        return {};
    }
    if (found->second.getType() != engine::Value::Type::String) {
        engine::log::warn(kTag, "%s: %s is not a string; it stays empty", path.c_str(), key);
        return {};
    }
    const std::string& text = found->second.asString();
    if (text.size() > GameConfig::kMaxValueBytes) {
        engine::log::warn(kTag,
                          "%s: %s is %zu bytes long, more than the %zu any value may have; it stays empty",
                          path.c_str(), key, text.size(), GameConfig::kMaxValueBytes);
        return {};
    }
    return text;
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
        const std::optional<std::string> text =
            engine::FileUtils::getInstance()->getStringFromFileWithin(_sourcePath, kMaxFileBytes);
        if (!text) {
            engine::log::warn(kTag, "%s is larger than %zu bytes; every value stays empty",
                              _sourcePath.c_str(), kMaxFileBytes);
        } else if (engine::Value root = engine::plist::parse(*text);
                   root.getType() == engine::Value::Type::Map) {
            map = std::move(root).asValueMap();
        }
        if (text && map.empty()) {
            engine::log::warn(kTag, "%s is empty or not a property-list dictionary; every value stays empty",
                              _sourcePath.c_str());
        }
    }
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
