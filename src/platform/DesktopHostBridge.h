// The host application's stand-in on the Linux desktop, so that the game runs there with every
// host feature doing something visible.
//
// It answers the static methods of kHostActivityClass (and nothing else: an unknown class,
// method or signature fails the lookup exactly like a method a real host lacks). Every call is
// logged with its arguments (tag "host"; queries at debug level, requests at info level). The
// ads are simulated on the engine's scheduler, so stepping the director's clock plays them out:
// there is no banner on a desktop (it never reads as received, so the game keeps its banner
// strip hidden); an interstitial is always loaded and shows at once; a rewarded video is always
// loaded and finishes kRewardDelaySeconds after it starts, and then the reward callback runs.
//
// The game service is the machine's own (LocalGameService): submitted scores and achievement
// progress are kept there, and the leaderboard and achievement screens are the launcher's
// (Callbacks), shown with what the service holds. A shared picture (a text naming a file) is
// copied by an engine worker into the user's pictures folder (PictureFolder, SharedPicture) and
// the player is told where, or that it failed, on screen (showNotice) and in the log; on the
// next frame the share callback runs, as a phone's share sheet answers when it closes. Rating
// says on screen that the desktop has no store. The callbacks come from the launcher (the
// game's entry points and screens; this layer knows no game code).
//
// Main thread only, like the game's calls to the host.
#pragma once

#include "platform/HostBridge.h"
#include "platform/LocalGameService.h"

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class DesktopHostBridge : public HostBridge
{
public:
    static constexpr float kRewardDelaySeconds = 2.0f;
    static constexpr const char* kFileName = LocalGameService::kFileName;
    static constexpr const char* kNoStoreNotice = "No app store on the desktop:\nthank you for playing!";

    using Callback = std::function<void()>;
    using RecordsCallback = std::function<void(const GameServiceRecords& records)>;
    // What the host tells or shows the game; any may be empty (then only the log says it).
    struct Callbacks
    {
        Callback rewardForUser; // a rewarded video finished
        Callback shareClosed; // the share sheet closed (CallCPlus.unblockGameOver)
        RecordsCallback showLeaderboard; // the leaderboard screen, with the service's records
        RecordsCallback showAchievements; // the achievements screen, likewise
        std::function<void(const std::string& text)> showNotice; // a short message on screen
    };
    // Where shared pictures go and when "now" is; an empty field is the system's own.
    struct Pictures
    {
        // The user's pictures folder; asked on a worker thread. Default: xdg-user-dir PICTURES.
        std::function<std::optional<std::string>()> askUserPictures;
        std::string home; // default: PictureFolder::homeFolder()
        std::function<std::time_t()> clock; // default: the wall clock
    };

    // Without a service the bridge makes its own.
    explicit DesktopHostBridge(Callbacks callbacks = {}, std::shared_ptr<LocalGameService> service = nullptr,
                               Pictures pictures = {});
    ~DesktopHostBridge() override;
    DesktopHostBridge(const DesktopHostBridge&) = delete;
    DesktopHostBridge& operator=(const DesktopHostBridge&) = delete;

    [[nodiscard]] std::optional<HostValue> callStatic(const std::string& className,
                                                      const std::string& methodName,
                                                      const std::string& signature,
                                                      const std::vector<HostValue>& args) override;

    LocalGameService& gameService() { return *_service; }
    // The local leaderboard and achievements, as stored.
    int getBestScore() { return _service->bestScore(); }
    // 0 for an identifier never reported.
    float getAchievementProgress(const std::string& id) { return _service->achievementProgress(id); }

private:
    using Handler = HostValue (DesktopHostBridge::*)(const std::vector<HostValue>& args);
    struct Method
    {
        const char* name;
        const char* signature;
        Handler handler;
        bool query; // logged at debug level: the game polls these every second
    };
    static const Method kMethods[];

    HostValue beAdmobFunc(const std::vector<HostValue>& args);
    HostValue moveBannerToTop(const std::vector<HostValue>& args);
    HostValue moveBannerToBottom(const std::vector<HostValue>& args);
    HostValue sendNewRequestBannerAdmob(const std::vector<HostValue>& args);
    HostValue showBannerAdmob(const std::vector<HostValue>& args);
    HostValue hideBanner(const std::vector<HostValue>& args);
    HostValue showInterstitialAdmob(const std::vector<HostValue>& args);
    HostValue showRewardedVideo(const std::vector<HostValue>& args);
    HostValue isAdmobFullLoaded(const std::vector<HostValue>& args);
    HostValue isRewardVideoLoaded(const std::vector<HostValue>& args);
    HostValue isBannerRecivedAndShow(const std::vector<HostValue>& args);
    HostValue getScreenRateGame(const std::vector<HostValue>& args);
    HostValue submitScore(const std::vector<HostValue>& args);
    HostValue showLeaderboards(const std::vector<HostValue>& args);
    HostValue showAchievement(const std::vector<HostValue>& args);
    HostValue reportAchievement(const std::vector<HostValue>& args);
    HostValue setupGAJNI(const std::vector<HostValue>& args);
    HostValue trackSceneJNI(const std::vector<HostValue>& args);
    HostValue trackEventJNI(const std::vector<HostValue>& args);
    HostValue rateGame(const std::vector<HostValue>& args);
    HostValue shareFB(const std::vector<HostValue>& args);
    HostValue keepScreenOn(const std::vector<HostValue>& args);

    // Has a worker copy the file at `source` into the pictures folder; the player is told on
    // the main thread how it went.
    void keepSharedPicture(const std::string& source);
    void onRewardedVideoFinished();
    void showNotice(const std::string& text);

    Callbacks _callbacks;
    std::shared_ptr<LocalGameService> _service;
    Pictures _pictures;
    bool _scheduledAnything = false;
};

} // namespace platform
