/*
 * Stands in for the phone's host activity on a desktop machine. callStatic looks a call up in
 * kMethods by name and signature, converts its arguments to the types the signature names and runs
 * the handler. Ad and analytics handlers mostly log or give fixed answers, scores and achievements
 * go to the LocalGameService, and results travel back through the optional callbacks. Answers that
 * a phone would give later are put on the engine's scheduler with this bridge as target, so the
 * destructor has to cancel them; saving a shared picture runs on the task pool and does not refer
 * to the bridge.
 */
#include "platform/DesktopHostBridge.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "platform/HostCallText.h"
#include "platform/HostSignature.h"
#include "platform/PictureFolder.h"
#include "platform/SharedPicture.h"
#include "platform/XdgUserDir.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace platform {

namespace {

constexpr const char* kTag = "host";
// The two keys differ because both tasks have the bridge as their target: a pending share answer
// must not be taken for a playing video.
constexpr const char* kRewardKey = "desktopHostRewardedVideo";
constexpr const char* kShareSheetKey = "desktopHostShareSheet";

engine::Scheduler* scheduler()
{
    return engine::Director::getInstance()->getScheduler();
}

// A folder as the player knows it: the home folder as "~".
std::string shownFolder(const std::string& folder, const std::string& home)
{
    // The character after the prefix must be a slash or the end, so with home "/home/user" the
    // folder "/home/user/Pictures" matches but "/home/user2" does not. An empty home would match
    // any absolute path, and a home of "/" would turn the root itself into "~".
    if (!home.empty() && home != "/" && folder.compare(0, home.size(), home) == 0 &&
        (folder.size() == home.size() || folder[home.size()] == '/')) {
        // Keeps the rest of the folder with its leading slash: "/home/user/Pictures" becomes
        // "~/Pictures", and the home folder itself becomes just "~".
        return std::string("~").append(folder, home.size(), std::string::npos);
    }
    return folder;
}

} // namespace

// Each row holds name, JNI signature, handler and whether the call is a query, whose answer
// callStatic logs. The signature also fixes the argument types a handler may read:
// "(Ljava/lang/String;F)V" means a string in args[0] and a float in args[1]. Change a signature
// and its handler's std::get calls together.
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

// A null service is replaced by a fresh LocalGameService, so the handlers use _service without
// checking it. The callbacks may be empty and are tested before each use.
DesktopHostBridge::DesktopHostBridge(Callbacks callbacks, std::shared_ptr<LocalGameService> service,
                                     Pictures pictures)
    : _callbacks(std::move(callbacks)),
      _service(service ? std::move(service) : std::make_shared<LocalGameService>()),
      _pictures(std::move(pictures))
{
}

DesktopHostBridge::~DesktopHostBridge()
{
    // The scheduled functions capture this and would otherwise run on a destroyed bridge. The flag
    // keeps a bridge that never scheduled anything from touching the Director here.
    if (_scheduledAnything) {
        scheduler()->unscheduleAllForTarget(this);
    }
}

std::optional<HostValue> DesktopHostBridge::callStatic(const std::string& className,
                                                       const std::string& methodName,
                                                       const std::string& signature,
                                                       const std::vector<HostValue>& args)
{
    // An unknown class or method is only a warning, so the game carries on when the desktop lacks
    // a host call.
    if (className != kHostActivityClass) {
        engine::log::warn(kTag, "no host class %s (desktop): %s skipped", className.c_str(),
                          formatHostCall(methodName, args).c_str());
        return std::nullopt;
    }
    for (const Method& method : kMethods) {
        // Both parts must match exactly; the right name with another signature counts as an
        // unknown method.
        if (methodName != method.name || signature != method.signature) {
            continue;
        }
        // The parse result is used without a check. Only a signature equal to one in the table
        // gets this far, so every signature added there must be one that HostSignature can parse.
        const std::optional<std::vector<HostValue>> values = HostSignature::parse(signature)->coerce(args);
        if (!values) {
            engine::log::error(kTag, "%s%s: arguments do not match %s", methodName.c_str(), signature.c_str(),
                               formatHostCall(methodName, args).c_str());
            return std::nullopt;
        }
        // Handlers get the converted values, not the raw arguments. That is what lets submitScore
        // call std::get<int32_t>(args[0]) directly; a value of another type would make std::get
        // throw.
        const HostValue result = (this->*method.handler)(*values);
        const std::string line = formatHostCall(methodName, *values);
        if (method.query) {
            engine::log::debug(kTag, "%s -> %s", line.c_str(), formatHostValue(result).c_str());
        }
        // A handler without an answer returns a default HostValue, so the caller still gets a
        // filled optional and can tell a call that ran from a skipped one.
        return result;
    }
    engine::log::warn(kTag, "no host method %s%s (desktop): skipped", methodName.c_str(), signature.c_str());
    return std::nullopt;
}

// From here through showInterstitialAdmob the handlers change no state: the log line is their
// whole effect, and nothing is reported back to the game.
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
    // The pending task is itself the record that a video is playing. A second request in that time
    // is dropped, so it neither restarts the wait nor earns a second reward.
    if (scheduler()->isScheduled(kRewardKey, this)) {
        engine::log::info(kTag, "showRewardedVideo(): a rewarded video is already playing");
        return {};
    }
    engine::log::info(kTag, "showRewardedVideo(): a rewarded video plays for %g s",
                      static_cast<double>(kRewardDelaySeconds));
    // Set before scheduling, so the destructor knows there may be a task to cancel.
    _scheduledAnything = true;
    scheduler()->scheduleOnce([this](float) { onRewardedVideoFinished(); }, this, kRewardDelaySeconds, false,
                              kRewardKey);
    return {};
}

HostValue DesktopHostBridge::isAdmobFullLoaded(const std::vector<HostValue>&)
{
    return true;
}

// Stays true even while a video is playing; showRewardedVideo turns the extra request away itself.
HostValue DesktopHostBridge::isRewardVideoLoaded(const std::vector<HostValue>&)
{
    return true;
}

// Agrees with showBannerAdmob, which shows nothing here.
HostValue DesktopHostBridge::isBannerRecivedAndShow(const std::vector<HostValue>&)
{
    return false;
}

// A factor of 1 leaves any size multiplied by it unchanged.
HostValue DesktopHostBridge::getScreenRateGame(const std::vector<HostValue>&)
{
    return 1.0f;
}

HostValue DesktopHostBridge::submitScore(const std::vector<HostValue>& args)
{
    const int32_t score = std::get<int32_t>(args[0]);
    _service->submitScore(score);
    // The best score is asked for after the submission, so the logged value already takes this
    // score into account.
    engine::log::debug(kTag, "submitScore(%d): leaderboard best %d", score, _service->bestScore());
    return {};
}

HostValue DesktopHostBridge::showLeaderboards(const std::vector<HostValue>&)
{
    // Taken once, so the log line and the callback describe the same records.
    const GameServiceRecords records = _service->records();
    if (!_callbacks.showLeaderboard) {
        engine::log::info(kTag, "showLeaderboards(): would open the leaderboard, best score %d",
                          records.bestScore);
        return {};
    }
    engine::log::info(kTag, "showLeaderboards(): the %zu best games of this machine, best score %d",
                      records.topScores.size(), records.bestScore);
    _callbacks.showLeaderboard(records);
    return {};
}

HostValue DesktopHostBridge::showAchievement(const std::vector<HostValue>&)
{
    const GameServiceRecords records = _service->records();
    // Without a screen to open, the progress of each achievement goes to the log instead.
    if (!_callbacks.showAchievements) {
        engine::log::info(kTag, "showAchievement(): would open the achievements (%zu with progress)",
                          records.achievements.size());
        for (const auto& [id, progress] : records.achievements) {
            engine::log::info(kTag, "  %s: %g", id.c_str(), static_cast<double>(progress));
        }
        return {};
    }
    engine::log::info(kTag, "showAchievement(): the achievements (%zu with progress)",
                      records.achievements.size());
    _callbacks.showAchievements(records);
    return {};
}

HostValue DesktopHostBridge::reportAchievement(const std::vector<HostValue>& args)
{
    engine::log::info(kTag, "%s", formatHostCall("reportAchievement", args).c_str());
    _service->reportAchievement(std::get<std::string>(args[0]), std::get<float>(args[1]));
    return {};
}

// The three analytics calls are written to the log with their arguments and sent nowhere.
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
    engine::log::info(kTag, "rateGame(): there is no store on the desktop");
    // Gives the player a visible answer to the button; without a notice callback only the log line
    // remains.
    showNotice(kNoStoreNotice);
    return {};
}

HostValue DesktopHostBridge::shareFB(const std::vector<HostValue>& args)
{
    const std::string& text = std::get<std::string>(args[0]);
    std::error_code error;
    // The one argument may be a picture's path or plain text, and an existing regular file decides
    // for the picture. The error_code form reports failure as false instead of throwing, so text
    // that cannot be a path is treated as text.
    if (!text.empty() && std::filesystem::is_regular_file(text, error)) {
        keepSharedPicture(text);
    } else {
        engine::log::info(kTag, "shareFB(%s): would open the share sheet with this text",
                          formatHostValue(args[0]).c_str());
    }
    // A phone's share sheet answers when it closes, some frames later; this one closes at once.
    if (_callbacks.shareClosed) {
        // The answer does not wait for the picture: the copy on the task pool may still be running
        // when shareClosed is called.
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

// Gathers everything the work needs as plain values first, then hands it to the task pool in two
// steps: one that chooses the folder and copies, and one that reports the outcome.
void DesktopHostBridge::keepSharedPicture(const std::string& source)
{
    // The time is taken at the moment of sharing, not when the worker gets round to the copy. The
    // clock, the folder question and the home folder can each be supplied through _pictures; the
    // system's own are used otherwise.
    const std::time_t when = _pictures.clock ? _pictures.clock() : std::time(nullptr);
    std::function<std::optional<std::string>()> ask = _pictures.askUserPictures;
    if (!ask) {
        ask = [] { return XdgUserDir::query("PICTURES"); };
    }
    const std::string home = _pictures.home.empty() ? PictureFolder::homeFolder() : _pictures.home;
    const std::string writable = engine::FileUtils::getInstance()->getWritablePath();
    struct Outcome
    {
        PictureFolder::Choice folder;
        SharedPicture::Kept kept;
    };
    // Shared by both steps: the first fills it in and the second reads it afterwards, so it needs
    // no lock. It lives until the last of the two functions is gone.
    auto outcome = std::make_shared<Outcome>();
    // Asking xdg-user-dir starts a program and the copy writes a few hundred kilobytes: neither
    // belongs in a frame. The answer holds no pointer to the bridge, which may be gone by then.
    engine::TaskPool::getInstance()->enqueue(
        [outcome, ask = std::move(ask), home, writable, source, when] {
            // ask() may return no folder; choose also gets the home and writable folders, and the
            // copy goes to whichever path it picks.
            outcome->folder = PictureFolder::choose(ask(), home, writable);
            outcome->kept = SharedPicture::keep(source, outcome->folder.path, when);
        },
        [outcome, home, notice = _callbacks.showNotice] {
            // The player sees the short form and the log the full path: a picture kept as
            // "/home/user/Pictures/shot.png" is announced as "Picture saved in ~/Pictures" with
            // "shot.png" on a second line.
            const std::string folder = shownFolder(outcome->folder.path, home);
            std::string text;
            if (outcome->kept.ok) {
                engine::log::info(kTag, "shareFB: the picture is kept at %s", outcome->kept.path.c_str());
                text = "Picture saved in " + folder + "\n" +
                       std::filesystem::path(outcome->kept.path).filename().string();
            } else {
                engine::log::error(kTag, "shareFB: the picture is not kept: %s", outcome->kept.error.c_str());
                text = "Could not save the picture in " + folder;
            }
            if (notice) {
                notice(text);
            }
        });
}

// Reached only through the task that showRewardedVideo schedules, so a bridge destroyed during the
// wait gives no reward.
void DesktopHostBridge::onRewardedVideoFinished()
{
    engine::log::info(kTag, "the rewarded video finished: rewarding the player");
    if (_callbacks.rewardForUser) {
        _callbacks.rewardForUser();
    }
}

void DesktopHostBridge::showNotice(const std::string& text)
{
    if (_callbacks.showNotice) {
        _callbacks.showNotice(text);
    }
}

} // namespace platform
