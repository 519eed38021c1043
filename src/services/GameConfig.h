// The settings that the shipped build supplies rather than the code: the click-report endpoint
// and its shared secret, the analytics tracking identifier, the store link and the share link.
//
// They are read once, on first use, from "GameConfig.plist": the copy in the writable directory
// when there is one (an operator's own values survive updates of the resources), otherwise the
// one among the resources. A missing or damaged file, or a missing key, leaves that value empty
// (logged). One process-wide instance, never destroyed; main thread only.
//
// The file comes from outside the game (an operator's copy, a configuration delivered remotely),
// so what it may hold is bounded: a value longer than kMaxValueBytes (a link is a few hundred
// characters at most) and every value of a file larger than kMaxFileBytes stay empty, logged.
//
// The secret is handed only to the code that hashes with it and is never written to the log.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <cstddef>
#include <string>

class GameConfig
{
public:
    static constexpr const char* kFileName = "GameConfig.plist";
    static constexpr size_t kMaxValueBytes = 512;
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // Keys of the configuration file (a property-list dictionary of strings).
    static constexpr const char* kKeyClickReportEndpoint = "ClickReportEndpoint";
    static constexpr const char* kKeyClickReportSecret = "ClickReportSecret";
    static constexpr const char* kKeyAnalyticsTrackingId = "AnalyticsTrackingId";
    static constexpr const char* kKeyStoreLink = "StoreLink";
    static constexpr const char* kKeyShareLink = "ShareLink";

    static GameConfig* getInstance();

    // Reads the file again (the writable copy first); values missing from it become empty.
    void load();

    const std::string& getClickReportEndpoint() const { return _clickReportEndpoint; }
    const std::string& getClickReportSecret() const { return _clickReportSecret; }
    const std::string& getAnalyticsTrackingId() const { return _analyticsTrackingId; }
    const std::string& getStoreLink() const { return _storeLink; }
    const std::string& getShareLink() const { return _shareLink; }
    // The file the values came from; empty when none was found.
    const std::string& getSourcePath() const { return _sourcePath; }

private:
    friend class engine::ProcessSingleton<GameConfig>;
    GameConfig();

    std::string _clickReportEndpoint;
    std::string _clickReportSecret;
    std::string _analyticsTrackingId;
    std::string _storeLink;
    std::string _shareLink;
    std::string _sourcePath;
};
