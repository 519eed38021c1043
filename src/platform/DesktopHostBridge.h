// The host application's stand-in on the Linux desktop, so that the game runs there with every
// host feature doing something visible.
//
// It answers the static methods of kHostActivityClass (and nothing else: an unknown class,
// method or signature fails the lookup exactly like a method a real host lacks). Every call is
// logged with its arguments (tag "host"; queries at debug level, requests at info level). The
// ads are simulated on the engine's scheduler, so stepping the director's clock plays them out:
// a banner arrives kBannerDelaySeconds after it is first asked for and then reads as received
// while shown; an interstitial is always loaded and shows at once; a rewarded video is always
// loaded and finishes kRewardDelaySeconds after it starts, and then the completion given at
// construction runs (the launcher passes the game's reward entry point; this layer knows no
// game code). The leaderboard (best submitted score) and achievement progress (best reported
// per identifier) are kept in kFileName in the writable directory.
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
    static constexpr float kBannerDelaySeconds = 3.0f;
    static constexpr float kRewardDelaySeconds = 2.0f;
    static constexpr const char* kFileName = "desktop_host.plist";

    using Callback = std::function<void()>;

    // `rewardForUser` runs when a rewarded video finishes; `bannerRecieved`, when given, when
    // the simulated banner arrives. Either may be empty.
    explicit DesktopHostBridge(Callback rewardForUser, Callback bannerRecieved = {});
    ~DesktopHostBridge() override;
    DesktopHostBridge(const DesktopHostBridge&) = delete;
    DesktopHostBridge& operator=(const DesktopHostBridge&) = delete;

    std::optional<HostValue> callStatic(const std::string& className, const std::string& methodName,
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

    void requestBanner();
    void onBannerArrived();
    void onRewardedVideoFinished();
    void loadRecords();
    void saveRecords();

    Callback _rewardForUser;
    Callback _bannerRecieved;
    bool _scheduledAnything = false;
    bool _bannerArrived = false;
    bool _bannerShown = false;

    bool _recordsLoaded = false;
    int _bestScore = 0;
    std::map<std::string, float> _achievements;
};

} // namespace platform
