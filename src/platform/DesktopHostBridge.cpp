#include "platform/DesktopHostBridge.h"

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "platform/HostCallText.h"
#include "platform/HostSignature.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr const char* kTag = "host";
constexpr const char* kRewardKey = "desktopHostRewardedVideo";
constexpr const char* kShareSheetKey = "desktopHostShareSheet";
constexpr int kMostSharedPictures = 100000; // names tried before giving up on a full folder
constexpr const char* kBestScoreKey = "bestScore";
constexpr const char* kAchievementsKey = "achievements";

engine::Scheduler* scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

std::string recordsPath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + DesktopHostBridge::kFileName;
}

} // namespace

const DesktopHostBridge::Method DesktopHostBridge::kMethods[] = {
    {"beAdmobFunc", "()V", &DesktopHostBridge::beAdmobFunc, false},
    {"moveBannerToTop", "()V", &DesktopHostBridge::moveBannerToTop, false},
    {"moveBannerToBottom", "()V", &DesktopHostBridge::moveBannerToBottom, false},
    {"sendNewRequestBannerAdmob", "()V", &DesktopHostBridge::sendNewRequestBannerAdmob, false},
    {"showBannerAdmob", "()V", &DesktopHostBridge::showBannerAdmob, false},
    {"hideBanner", "()V", &DesktopHostBridge::hideBanner, false},
    {"showInterstitialAdmob", "()V", &DesktopHostBridge::showInterstitialAdmob, false},
    {"showRewardedVideo", "()V", &DesktopHostBridge::showRewardedVideo, false},
    {"isAdmobFullLoaded", "()Z", &DesktopHostBridge::isAdmobFullLoaded, true},
    {"isRewardVideoLoaded", "()Z", &DesktopHostBridge::isRewardVideoLoaded, true},
    {"isBannerRecivedAndShow", "()Z", &DesktopHostBridge::isBannerRecivedAndShow, true},
    {"getScreenRateGame", "()F", &DesktopHostBridge::getScreenRateGame, true},
    {"submitScore", "(I)V", &DesktopHostBridge::submitScore, false},
    {"showLeaderboards", "()V", &DesktopHostBridge::showLeaderboards, false},
    {"showAchievement", "()V", &DesktopHostBridge::showAchievement, false},
    {"reportAchievement", "(Ljava/lang/String;F)V", &DesktopHostBridge::reportAchievement, false},
    {"setupGAJNI", "(Ljava/lang/String;)V", &DesktopHostBridge::setupGAJNI, false},
    {"trackSceneJNI", "(Ljava/lang/String;)V", &DesktopHostBridge::trackSceneJNI, false},
    {"trackEventJNI", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
     &DesktopHostBridge::trackEventJNI, false},
    {"rateGame", "()V", &DesktopHostBridge::rateGame, false},
    {"shareFB", "(Ljava/lang/String;)V", &DesktopHostBridge::shareFB, false},
    {"keepScreenOn", "(Z)V", &DesktopHostBridge::keepScreenOn, false},
};

DesktopHostBridge::DesktopHostBridge(Callbacks callbacks) : _callbacks(std::move(callbacks))
{
}

DesktopHostBridge::~DesktopHostBridge()
{
    if (_scheduledAnything) {
        scheduler()->unscheduleAllForTarget(this);
    }
}

std::optional<HostValue> DesktopHostBridge::callStatic(const std::string& className,
                                                       const std::string& methodName,
                                                       const std::string& signature,
                                                       const std::vector<HostValue>& args)
{
    if (className != kHostActivityClass) {
        engine::log::warn(kTag, "no host class %s (desktop): %s skipped", className.c_str(),
                          formatHostCall(methodName, args).c_str());
        return std::nullopt;
    }
    for (const Method& method : kMethods) {
        if (methodName != method.name || signature != method.signature) {
            continue;
        }
        const std::optional<std::vector<HostValue>> values = HostSignature::parse(signature)->coerce(args);
        if (!values) {
            engine::log::error(kTag, "%s%s: arguments do not match %s", methodName.c_str(), signature.c_str(),
                               formatHostCall(methodName, args).c_str());
            return std::nullopt;
        }
        const HostValue result = (this->*method.handler)(*values);
        const std::string line = formatHostCall(methodName, *values);
        if (method.query) {
            engine::log::debug(kTag, "%s -> %s", line.c_str(), formatHostValue(result).c_str());
        }
        return result;
    }
    engine::log::warn(kTag, "no host method %s%s (desktop): skipped", methodName.c_str(), signature.c_str());
    return std::nullopt;
}

int DesktopHostBridge::getBestScore()
{
    loadRecords();
    return _bestScore;
}

float DesktopHostBridge::getAchievementProgress(const std::string& id)
{
    loadRecords();
    const auto found = _achievements.find(id);
    return found == _achievements.end() ? 0.0f : found->second;
}

HostValue DesktopHostBridge::beAdmobFunc(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "beAdmobFunc(): the ads would go into hiding (too many clicks)");
    return {};
}

HostValue DesktopHostBridge::moveBannerToTop(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "moveBannerToTop()");
    return {};
}

HostValue DesktopHostBridge::moveBannerToBottom(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "moveBannerToBottom()");
    return {};
}

HostValue DesktopHostBridge::sendNewRequestBannerAdmob(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "sendNewRequestBannerAdmob(): no banner on the desktop");
    return {};
}

HostValue DesktopHostBridge::showBannerAdmob(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "showBannerAdmob(): no banner on the desktop");
    return {};
}

HostValue DesktopHostBridge::hideBanner(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "hideBanner()");
    return {};
}

HostValue DesktopHostBridge::showInterstitialAdmob(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "showInterstitialAdmob(): a full-screen ad would show now");
    return {};
}

HostValue DesktopHostBridge::showRewardedVideo(const std::vector<HostValue>&)
{
    if (scheduler()->isScheduled(kRewardKey, this)) {
        engine::log::info(kTag, "showRewardedVideo(): a rewarded video is already playing");
        return {};
    }
    engine::log::info(kTag, "showRewardedVideo(): a rewarded video plays for %g s",
                      static_cast<double>(kRewardDelaySeconds));
    _scheduledAnything = true;
    scheduler()->scheduleOnce([this](float) { onRewardedVideoFinished(); }, this, kRewardDelaySeconds, false,
                              kRewardKey);
    return {};
}

HostValue DesktopHostBridge::isAdmobFullLoaded(const std::vector<HostValue>&)
{
    return true;
}

HostValue DesktopHostBridge::isRewardVideoLoaded(const std::vector<HostValue>&)
{
    return true;
}

HostValue DesktopHostBridge::isBannerRecivedAndShow(const std::vector<HostValue>&)
{
    return false;
}

HostValue DesktopHostBridge::getScreenRateGame(const std::vector<HostValue>&)
{
    return 1.0f;
}

HostValue DesktopHostBridge::submitScore(const std::vector<HostValue>& args)
{
    const int32_t score = std::get<int32_t>(args[0]);
    loadRecords();
    if (score > _bestScore) {
        _bestScore = score;
        saveRecords();
    }
    engine::log::debug(kTag, "submitScore(%d): leaderboard best %d", score, _bestScore);
    return {};
}

HostValue DesktopHostBridge::showLeaderboards(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "showLeaderboards(): would open the leaderboard, best score %d", getBestScore());
    return {};
}

HostValue DesktopHostBridge::showAchievement(const std::vector<HostValue>&)
{
    loadRecords();
    engine::log::info(kTag, "showAchievement(): would open the achievements (%zu with progress)",
                      _achievements.size());
    for (const auto& [id, progress] : _achievements) {
        engine::log::info(kTag, "  %s: %g", id.c_str(), static_cast<double>(progress));
    }
    return {};
}

HostValue DesktopHostBridge::reportAchievement(const std::vector<HostValue>& args)
{
    const std::string& id = std::get<std::string>(args[0]);
    const float progress = std::get<float>(args[1]);
    engine::log::info(kTag, "%s", formatHostCall("reportAchievement", args).c_str());
    if (id.empty()) {
        engine::log::warn(kTag, "reportAchievement without an identifier: ignored");
        return {};
    }
    loadRecords();
    // An identifier never reported is at 0 already: the game reports every achievement at each
    // menu, most at 0, and rewriting the file (and syncing it) for nothing would hold up the
    // first frame of a first launch.
    const auto found = _achievements.find(id);
    const float stored = found == _achievements.end() ? 0.0f : found->second;
    if (progress > stored) {
        _achievements[id] = progress;
        saveRecords();
    }
    return {};
}

HostValue DesktopHostBridge::setupGAJNI(const std::vector<HostValue>& args)
{
    engine::log::info(kTag, "%s", formatHostCall("setupGAJNI", args).c_str());
    return {};
}

HostValue DesktopHostBridge::trackSceneJNI(const std::vector<HostValue>& args)
{
    engine::log::info(kTag, "%s", formatHostCall("trackSceneJNI", args).c_str());
    return {};
}

HostValue DesktopHostBridge::trackEventJNI(const std::vector<HostValue>& args)
{
    engine::log::info(kTag, "%s", formatHostCall("trackEventJNI", args).c_str());
    return {};
}

HostValue DesktopHostBridge::rateGame(const std::vector<HostValue>&)
{
    engine::log::info(kTag, "rateGame(): would open the game's page in the store");
    return {};
}

HostValue DesktopHostBridge::shareFB(const std::vector<HostValue>& args)
{
    const std::string& text = std::get<std::string>(args[0]);
    std::error_code error;
    if (!text.empty() && std::filesystem::is_regular_file(text, error)) {
        const std::string kept = keepSharedPicture(text);
        if (!kept.empty()) {
            engine::log::info(kTag, "shareFB: the picture is kept at %s", kept.c_str());
        }
    } else {
        engine::log::info(kTag, "shareFB(%s): would open the share sheet with this text",
                          formatHostValue(args[0]).c_str());
    }
    // A phone's share sheet answers when it closes, some frames later; this one closes at once.
    if (_callbacks.shareClosed) {
        _scheduledAnything = true;
        scheduler()->scheduleOnce([this](float) { _callbacks.shareClosed(); }, this, 0.0f, false,
                                  kShareSheetKey);
    }
    return {};
}

HostValue DesktopHostBridge::keepScreenOn(const std::vector<HostValue>& args)
{
    engine::log::info(kTag, "%s: the window keeps the screen saver off meanwhile",
                      formatHostCall("keepScreenOn", args).c_str());
    return {};
}

std::string DesktopHostBridge::keepSharedPicture(const std::string& source)
{
    const std::filesystem::path directory =
        std::filesystem::path(engine::FileUtils::getInstance()->getWritablePath()) / kSharedDirectory;
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        engine::log::error(kTag, "shareFB: could not make %s (%s); the picture is not kept",
                           directory.c_str(), error.message().c_str());
        return {};
    }
    const std::string extension = std::filesystem::path(source).extension().string();
    for (int number = 1; number <= kMostSharedPictures; ++number) {
        const std::filesystem::path target = directory / ("vexel-" + std::to_string(number) + extension);
        if (std::filesystem::exists(target, error)) {
            continue;
        }
        std::filesystem::copy_file(source, target, error);
        if (error) {
            engine::log::error(kTag, "shareFB: could not copy %s to %s (%s)", source.c_str(), target.c_str(),
                               error.message().c_str());
            return {};
        }
        return target.string();
    }
    engine::log::error(kTag, "shareFB: %s holds too many pictures; this one is not kept", directory.c_str());
    return {};
}

void DesktopHostBridge::onRewardedVideoFinished()
{
    engine::log::info(kTag, "the rewarded video finished: rewarding the player");
    if (_callbacks.rewardForUser) {
        _callbacks.rewardForUser();
    }
}

void DesktopHostBridge::loadRecords()
{
    if (_recordsLoaded) {
        return;
    }
    _recordsLoaded = true;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = recordsPath();
    if (!files->isFileExist(path)) {
        return;
    }
    const engine::ValueMap records = files->getValueMapFromFile(path);
    if (records.empty()) {
        // Keep what was there for a look by hand instead of overwriting it at the next score.
        std::error_code error;
        std::filesystem::rename(path, path + ".bad", error);
        engine::log::warn(kTag, "%s is damaged: moved aside%s, the desktop leaderboard starts empty",
                          path.c_str(), error ? " (failed)" : "");
        return;
    }
    const auto best = records.find(kBestScoreKey);
    if (best != records.end()) {
        _bestScore = best->second.asInt();
    }
    const auto achievements = records.find(kAchievementsKey);
    if (achievements != records.end()) {
        for (const auto& [id, progress] : achievements->second.asValueMap()) {
            _achievements[id] = progress.asFloat();
        }
    }
}

void DesktopHostBridge::saveRecords()
{
    engine::ValueMap achievements;
    for (const auto& [id, progress] : _achievements) {
        achievements.emplace(id, engine::Value(progress));
    }
    engine::ValueMap records;
    records.emplace(kBestScoreKey, engine::Value(_bestScore));
    records.emplace(kAchievementsKey, engine::Value(std::move(achievements)));
    const std::string path = recordsPath();
    if (!engine::FileUtils::getInstance()->writeValueMapToFile(records, path)) {
        engine::log::error(kTag, "could not write the desktop leaderboard to %s", path.c_str());
    }
}

} // namespace platform
