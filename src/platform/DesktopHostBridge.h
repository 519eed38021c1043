// The host application's stand-in on the Linux desktop, so that the game runs there with every
// host feature doing something visible.
//
// It answers the static methods of kHostActivityClass (and nothing else: an unknown class,
// method or signature fails the lookup exactly like a method a real host lacks). Every call is
// logged with its arguments (tag "host"; queries at debug level, requests at info level). The
// ads are simulated on the engine's scheduler, so stepping the director's clock plays them out:
// there is no banner on a desktop (it never reads as received, so the game keeps its banner
// strip hidden); an interstitial is always loaded and shows at once; a rewarded video is always
// loaded and finishes kRewardDelaySeconds after it starts, and then the reward callback runs. A
// shared picture (a text naming a file) is copied into kSharedDirectory of the writable
// directory under a new number, one log line says where, and on the next frame the share
// callback runs, as a phone's share sheet answers when it closes. The callbacks come from the
// launcher (the game's entry points; this layer knows no game code). The leaderboard (best
// submitted score) and achievement progress (best reported per identifier) are kept in
// kFileName in the writable directory.
//
// Main thread only, like the game's calls to the host.
#pragma once

#include "platform/HostBridge.h"

#include <functional>
#include <map>
#include <string>

namespace platform {

class DesktopHostBridge : public HostBridge
{
public:
    static constexpr float kRewardDelaySeconds = 2.0f;
    static constexpr const char* kFileName = "desktop_host.plist";
    // Shared pictures are kept here, under the writable directory, as "vexel-<n>.<extension>".
    static constexpr const char* kSharedDirectory = "shared/";

    using Callback = std::function<void()>;
    // What the host tells the game; either may be empty.
    struct Callbacks
    {
        Callback rewardForUser; // a rewarded video finished
        Callback shareClosed; // the share sheet closed (CallCPlus.unblockGameOver)
    };

    explicit DesktopHostBridge(Callbacks callbacks = {});
    ~DesktopHostBridge() override;
    DesktopHostBridge(const DesktopHostBridge&) = delete;
    DesktopHostBridge& operator=(const DesktopHostBridge&) = delete;

    [[nodiscard]] std::optional<HostValue> callStatic(const std::string& className,
                                                      const std::string& methodName,
                                                      const std::string& signature,
                                                      const std::vector<HostValue>& args) override;

    // The local leaderboard and achievements, as stored.
    int getBestScore();
    // 0 for an identifier never reported.
    float getAchievementProgress(const std::string& id);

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

    // Copies the file at `source` to the next free name of the shared directory; the copy's
    // path, or empty (one log line) when it could not be made.
    std::string keepSharedPicture(const std::string& source);
    void onRewardedVideoFinished();
    void loadRecords();
    void saveRecords();

    Callbacks _callbacks;
    bool _scheduledAnything = false;

    bool _recordsLoaded = false;
    int _bestScore = 0;
    std::map<std::string, float> _achievements;
};

} // namespace platform
