/*
 * Passes ad requests on to the host and keeps the counts that limit rewarded videos and ad clicks.
 * A click enters through increaseAndDetechBeAds, which raises the run count and the day count,
 * reports the click and notifies the host at either limit; checkToUnbeAdmob later tells whether
 * the hiding may end. The day count is read through getNumofClickOnAdsToDay, which first starts a
 * new day window if the stored one has ended. Apart from the run count, counts and times live in
 * the settings store, and not every write is flushed at once.
 */
#include "services/AdmobUtility.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Url.h"
#include "engine/io/UserDefault.h"
#include "engine/net/HttpClient.h"
#include "platform/HostBridge.h"
#include "services/GameConfig.h"
#include "services/GameStatus.h"
#include "services/Utility.h"
#include "storage/MD5.h"
#include "storage/Setting.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <ctime> // Required for: localtime_r(), mktime()
#include <utility>

namespace {

constexpr const char* kTag = "ads";

// Counters kept in the settings store stop at the top of int: a stored INT_MAX must not wrap to
// a negative count that slips under every limit.
int plusOneSaturated(int count)
{
    return count < INT32_MAX ? count + 1 : INT32_MAX;
}

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// Times go to the store as decimal text, which keeps the full int64_t range; the counters are
// stored as int.
std::string secondsText(int64_t seconds)
{
    return std::to_string(seconds);
}

int64_t readTime(const std::string& text)
{
    return Utility::readLeadingNumber(text);
}

// now - start, saturated: a stored time edited to an extreme value must not overflow.
int64_t secondsSince(int64_t now, int64_t start)
{
    int64_t elapsed = 0;
    // Overflow needs operands of opposite sign, so the sign of start tells the direction: a start
    // of INT64_MIN with a positive now gives INT64_MAX, a time long past.
    if (__builtin_sub_overflow(now, start, &elapsed)) {
        return start < 0 ? INT64_MAX : INT64_MIN;
    }
    return elapsed;
}

[[nodiscard]] bool localTime(int64_t seconds, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// True for an empty text too; the caller checks the length first.
bool isUpperHex(const std::string& text)
{
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

engine::ProcessValue<bool> AdmobUtility::userPlayingSceneVexel{false};
engine::ProcessValue<int> AdmobUtility::numOfClickOnAds{0};

AdmobUtility* AdmobUtility::getInstance()
{
    return engine::ProcessSingleton<AdmobUtility>::get();
}

void AdmobUtility::setup()
{
    userPlayingSceneVexel = false;
}

void AdmobUtility::showAdmobBaner()
{
    if (GameStatus::isGameOver()) {
        return;
    }
    platform::notifyHost("showBannerAdmob", "()V");
}

void AdmobUtility::hideAdmobBaner()
{
    platform::notifyHost("hideBanner", "()V");
}

void AdmobUtility::moveBannerToTop()
{
    platform::notifyHost("moveBannerToTop", "()V");
}

void AdmobUtility::moveBannerToBottom()
{
    platform::notifyHost("moveBannerToBottom", "()V");
}

void AdmobUtility::sendNewRequestBannerAdmob()
{
    platform::notifyHost("sendNewRequestBannerAdmob", "()V");
}

bool AdmobUtility::isBannerRecivedAndShow()
{
    return platform::callHostBool("isBannerRecivedAndShow", false);
}

float AdmobUtility::getScreenRateGame()
{
    const float rate = platform::callHostFloat("getScreenRateGame", kDefaultScreenRate);
    // The strip's height is made a whole number: a rate that is no ratio would overflow it.
    if (std::isfinite(rate) && rate >= 0.0f && rate <= kMaxScreenRate) {
        // An accepted rate clears the memory, so the answers 12, 12, 1, 12 are logged twice.
        _refusedScreenRate.reset();
        return rate;
    }
    // Compared as bits because NaN is unequal to itself: as floats, a repeated NaN would be logged
    // at each call.
    const auto bits = std::bit_cast<uint32_t>(rate);
    if (_refusedScreenRate != bits) {
        _refusedScreenRate = bits;
        engine::log::warn(kTag, "the host's screen rate %g is no ratio from 0 to %g; using %g",
                          static_cast<double>(rate), static_cast<double>(kMaxScreenRate),
                          static_cast<double>(kDefaultScreenRate));
    }
    return kDefaultScreenRate;
}

void AdmobUtility::showAdmobFull()
{
    platform::notifyHost("showInterstitialAdmob", "()V");
}

bool AdmobUtility::isAdmobFullLoaded()
{
    return platform::callHostBool("isAdmobFullLoaded", false);
}

bool AdmobUtility::isV4VCVideoReady()
{
    return platform::callHostBool("isRewardVideoLoaded", false);
}

bool AdmobUtility::showV4VCVideo()
{
    // The count rises before the host is asked, so a call that returns false has used up one video
    // of the allowance as well.
    store()->setIntegerForKey(kKeyCountVideoRewarded,
                              plusOneSaturated(store()->getIntegerForKey(kKeyCountVideoRewarded, 0)));
    store()->flushOrKeepPending();
    store()->setIntegerForKey(kKeyTimeGotReward,
                              plusOneSaturated(store()->getIntegerForKey(kKeyTimeGotReward, 0)));
    store()->setStringForKey(kKeyTimeCanShowReward, secondsText(getTimeTick()));
    return platform::callHostVoid("showRewardedVideo", "()V");
}

bool AdmobUtility::checkTimeCanShowReward()
{
    const int64_t now = getTimeTick();
    // With nothing stored the start is now, so the elapsed time is 0 and the answer true. An
    // elapsed time of 3600 still passes, 3601 does not.
    const int64_t start = readTime(store()->getStringForKey(kKeyTimeCanShowReward, secondsText(now)));
    return secondsSince(now, start) <= kRewardHourSeconds;
}

bool AdmobUtility::checkIfSatisfiedToShowRewardVideo()
{
    return store()->getIntegerForKey(kKeyCountVideoRewarded, 0) < kRewardedVideosPerGame;
}

void AdmobUtility::setCountRewardedVideoShown(int count)
{
    store()->setIntegerForKey(kKeyCountVideoRewarded, count);
    store()->flushOrKeepPending();
}

int64_t AdmobUtility::getTimeTick()
{
    return engine::Clock::nowSeconds();
}

void AdmobUtility::increaseAndDetechBeAds()
{
    const int clicksBefore = numOfClickOnAds;
    numOfClickOnAds = plusOneSaturated(clicksBefore);
    // The count before this click is compared: after 9 earlier clicks this is the tenth, which
    // starts a hidden state and sets the run count back to 0.
    if (clicksBefore >= kClicksPerRunBeforeHiding - 1) {
        setTimeForBeAds();
        numOfClickOnAds = 0;
        platform::notifyHost("beAdmobFunc", "()V");
    }
    // Reading through the getter renews an ended window first, so this click becomes the first of
    // the new window instead of being wiped by a later reset.
    const int clicksToday = plusOneSaturated(getNumofClickOnAdsToDay());
    store()->setIntegerForKey(kKeyNumOfClicksToDay, clicksToday);
    // Also covers the hidden time that setTimeForBeAds left unflushed above.
    store()->flushOrKeepPending();
    findMaxClickToServer(clicksToday);
    // No hidden time is stored for the daily limit: checkToUnbeAdmob compares the day's count
    // itself and stays false until a new window resets it or the limit rises.
    if (clicksToday >= Setting::getInstance()->getNumOfLimitClickToDay()) {
        platform::notifyHost("beAdmobFunc", "()V");
    }
}

void AdmobUtility::setTimeForBeAds()
{
    store()->setStringForKey(kKeyTimeTempbeAdmob, secondsText(getTimeTick()));
}

bool AdmobUtility::checkToUnbeAdmob()
{
    // Without a stored time the hiding counts as begun in 1970, so this part is true.
    const int64_t hiddenSince = readTime(store()->getStringForKey(kKeyTimeTempbeAdmob, "0"));
    const bool hiddenLongEnough = secondsSince(getTimeTick(), hiddenSince) >= kHiddenSeconds;
    const bool underDailyLimit =
        getNumofClickOnAdsToDay() < Setting::getInstance()->getNumOfLimitClickToDay();
    return hiddenLongEnough && underDailyLimit;
}

int AdmobUtility::getNumofClickOnAdsToDay()
{
    const int64_t now = getTimeTick();
    // On first use the window ends at 23:58:00 today. Later than that, the end already lies in the
    // past and the check below renews it at once.
    if (store()->getStringForKey(kKeyTimeInMiliseconds, "").empty()) {
        store()->setStringForKey(kKeyTimeInMiliseconds, getTimeCotMotCuoiNgay(secondsText(now)));
        store()->flushOrKeepPending();
    }
    if (checkKeyTimeIsYesterday(store()->getStringForKey(kKeyTimeInMiliseconds, ""), now)) {
        // The lead pushes a late renewal into the next day: 23:58:30 becomes 00:58:30 tomorrow, so
        // the window ends at 23:58:00 tomorrow. Without it the new end would already be past, and
        // each call until midnight would set the count back to 0. At 10:00 the lead changes
        // nothing, as 11:00 is on the same day.
        const int64_t renewal = now + kWindowRenewalLead;
        store()->setStringForKey(kKeyTimeInMiliseconds, getTimeCotMotCuoiNgay(secondsText(renewal)));
        std::tm local{};
        if (localTime(renewal, local)) {
            engine::log::debug(kTag, "hhh cotMot %i:%i", local.tm_hour, local.tm_min);
        }
        store()->setIntegerForKey(kKeyNumOfClicksToDay, 0);
        store()->flushOrKeepPending();
    }
    return store()->getIntegerForKey(kKeyNumOfClicksToDay, 0);
}

void AdmobUtility::findMaxClickToServer(int count)
{
    engine::log::debug(kTag, "hhh findMaxClickToServer %i ", count);
    const GameConfig* config = GameConfig::getInstance();
    const std::string& endpoint = config->getClickReportEndpoint();
    const std::string& secret = config->getClickReportSecret();
    if (endpoint.empty() || secret.empty()) {
        engine::log::info(kTag, "click report not sent: no click-report endpoint or secret is configured");
        return;
    }
    // Reasons only: a refused endpoint is not logged, as it may carry credentials.
    if (const char* problem = engine::url::queryEndpointProblem(endpoint)) {
        engine::log::warn(kTag, "click report not sent: the configured endpoint is refused (%s)", problem);
        return;
    }
    if (secret.size() != 64 || !isUpperHex(secret)) {
        // The server expects 64 upper-case hexadecimal characters; say so, but never show it.
        engine::log::warn(kTag, "the click-report secret is not 64 upper-case hexadecimal characters; "
                                "the server may refuse the report");
    }
    const std::string id = Utility::int_to_string(count);
    const std::string timeclient = secondsText(getTimeTick());
    // The secret goes into the hash, not into the URL. The query must carry the same id and
    // timeclient texts that were hashed, or the two do not match.
    const std::string hash = md5(id + timeclient + secret);
    const std::string url = endpoint + "?" + "id=" + engine::url::encodeComponent(id) + "&" +
                            "timeclient=" + engine::url::encodeComponent(timeclient) + "&" +
                            "hash=" + engine::url::encodeComponent(hash);
    engine::log::debug(kTag, "hhh path full %s ", url.c_str());
    // Nothing of the reply is read: no redirect is followed (it could lead the signed query to
    // another host or out of https) and no body is kept.
    engine::HttpRequest request;
    request.url = url;
    request.tag = kClickReportTag;
    request.followRedirects = false;
    request.keepBody = false;
    static_cast<void>(engine::HttpClient::getInstance()->send(std::move(request))); // logged; not retried
}

std::string AdmobUtility::getTimeCotMotCuoiNgay(const std::string& timeText)
{
    const int64_t seconds = readTime(timeText);
    std::tm local{};
    // If the conversion fails, the given time itself is returned, so the caller still gets a
    // number it can store as the window's end.
    if (!localTime(seconds, local)) {
        engine::log::warn(kTag, "cannot convert %lld to local time; the day window ends then",
                          static_cast<long long>(seconds));
        return secondsText(seconds);
    }
    // Only the time of day is replaced, the date stays: 10:15:42 becomes 23:58:00 of the same
    // local day.
    local.tm_hour = kWindowEndHour;
    local.tm_min = kWindowEndMinute;
    local.tm_sec = 0;
    local.tm_isdst = -1; // let mktime decide for that day
    const std::time_t end = std::mktime(&local);
    if (end == static_cast<std::time_t>(-1)) {
        engine::log::warn(kTag, "cannot compute the day window end for %lld; the day window ends then",
                          static_cast<long long>(seconds));
        return secondsText(seconds);
    }
    return secondsText(static_cast<int64_t>(end));
}

bool AdmobUtility::checkKeyTimeIsYesterday(const std::string& markerText, int64_t now)
{
    // At the very second of the end the window still holds; one second later it has passed.
    return readTime(markerText) < now;
}
