// The game's side of the host's ads: banner, full-screen and rewarded-video requests, the
// rewarded-video allowance, and the ad-click guard. Clicks are counted per run and per day
// window (which ends at 23:58:00 local time); running over either limit asks the host to hide
// the ads, and every click is reported to the click server when one is configured.
//
// The instance holds nothing: its state is in two static members and in the settings store, so
// the host entry points can reach it at any time. One process-wide instance, made on first use,
// never destroyed; main thread only. Times are whole seconds from engine::Clock.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/ProcessValue.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

class AdmobUtility : public engine::Ref
{
public:
    static constexpr const char* kKeyTimeTempbeAdmob = "key_TimeTempbeAdmob";
    static constexpr const char* kKeyNumOfClicksToDay = "Key_NumOfClicksToDay";
    // Seconds, despite the name: the end of the current day window.
    static constexpr const char* kKeyTimeInMiliseconds = "Key_TimeInMiliseconds";
    static constexpr const char* kKeyCountVideoRewarded = "key_CountVideoRewarded";
    static constexpr const char* kKeyTimeGotReward = "key_TimeGotReward";
    static constexpr const char* kKeyTimeCanShowReward = "key_TimeCanShowReward";

    static constexpr int kClicksPerRunBeforeHiding = 10;
    static constexpr int64_t kHiddenSeconds = 3600; // how long a hidden state lasts
    static constexpr int64_t kRewardHourSeconds = 3600;
    static constexpr int kRewardedVideosPerGame = 2;
    static constexpr int kWindowEndHour = 23; // the day window ends at 23:58:00 local time
    static constexpr int kWindowEndMinute = 58;
    static constexpr int64_t kWindowRenewalLead = 3600; // a renewal from 23:00 on ends tomorrow
    static constexpr const char* kClickReportTag = "123";

    // False after setup() and whenever the menu is entered; true once the player leaves it.
    static engine::ProcessValue<bool> userPlayingSceneVexel;
    // Ad clicks in this run since the last hiding; never stored.
    static engine::ProcessValue<int> numOfClickOnAds;

    static AdmobUtility* getInstance();

    void setup();

    // Banner. Showing does nothing while the game is over.
    void showAdmobBaner();
    void hideAdmobBaner();
    void moveBannerToTop();
    void moveBannerToBottom();
    void sendNewRequestBannerAdmob();
    bool isBannerRecivedAndShow();
    // The banner's height as a part of the 220-point strip: 1.0 when the host has no answer,
    // and when its answer is no ratio from 0 to kMaxScreenRate (not finite, negative, or a
    // strip taller than the screen), with one log line for each such answer in a row.
    float getScreenRateGame();
    static constexpr float kDefaultScreenRate = 1.0f;
    static constexpr float kMaxScreenRate = 10.0f; // 2200 points, about the screen's height

    // Full-screen ads.
    void showAdmobFull();
    bool isAdmobFullLoaded();

    // Rewarded videos.
    bool isV4VCVideoReady();
    // Counts the video against the game's allowance and the reward hour, then asks the host;
    // false when the host has no way to play it (no reward will come).
    [[nodiscard]] bool showV4VCVideo();
    // True while no more than an hour has passed since the reward hour began.
    bool checkTimeCanShowReward();
    // True while fewer than two rewarded videos were started since the count was reset.
    bool checkIfSatisfiedToShowRewardVideo();
    void setCountRewardedVideoShown(int count);

    int64_t getTimeTick();

    // One click on an ad (the host reports each).
    void increaseAndDetechBeAds();
    // Starts a hidden state now (not flushed).
    void setTimeForBeAds();
    // True when the hidden state is at least an hour old and today's clicks are under the limit.
    // Both parts are always evaluated, so the call also renews an ended day window.
    bool checkToUnbeAdmob();
    // Today's clicks, after renewing the day window when it has ended.
    int getNumofClickOnAdsToDay();
    // Reports a click to the click server (no reply is awaited). Not sent without a configured
    // endpoint and secret, or to an endpoint that is not https (plain http only to loopback).
    void findMaxClickToServer(int count);

    // 23:58:00 local time on the calendar day of the time given as decimal text, as decimal text.
    std::string getTimeCotMotCuoiNgay(const std::string& timeText);
    // Whether the stored window end has passed.
    bool checkKeyTimeIsYesterday(const std::string& markerText, int64_t now);

private:
    friend class engine::ProcessSingleton<AdmobUtility>;
    AdmobUtility() = default;

    // The host's last refused screen rate, bit for bit (it is asked every second): the same
    // answer again is not logged again.
    std::optional<uint32_t> _refusedScreenRate;
};
