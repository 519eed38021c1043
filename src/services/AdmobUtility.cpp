#include "services/AdmobUtility.h"

#include "engine/Clock.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "platform/HostBridge.h"
#include "services/GameConfig.h"
#include "services/GameStatus.h"
#include "services/Utility.h"
#include "storage/MD5.h"
#include "storage/Setting.h"

#include <cctype>
#include <cstdint>
#include <ctime> // Required for: localtime_r(), mktime()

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
    if (__builtin_sub_overflow(now, start, &elapsed)) {
        return start < 0 ? INT64_MAX : INT64_MIN;
    }
    return elapsed;
}

bool localTime(int64_t seconds, std::tm& out)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    return localtime_r(&t, &out) != nullptr;
}

// Unreserved characters stay, everything else becomes %XX.
std::string urlEncode(const std::string& value)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : value) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(kHex[byte >> 4]);
            encoded.push_back(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

std::string lowerCase(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Why the click-report endpoint cannot be used, or nullptr when it can: it must be an https
// address, or plain http to this machine (the tests' local server), with nothing that could
// make the request go elsewhere than it reads or garble the query appended to it. Reasons only:
// a refused endpoint is not logged, as it may carry credentials.
const char* endpointProblem(const std::string& endpoint)
{
    for (const char c : endpoint) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) {
            return "it contains white space or control characters";
        }
    }
    const size_t schemeEnd = endpoint.find("://");
    if (schemeEnd == std::string::npos) {
        return "it is not an absolute http(s) address";
    }
    const std::string scheme = lowerCase(endpoint.substr(0, schemeEnd));
    if (scheme != "https" && scheme != "http") {
        return "only https addresses are accepted";
    }
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = endpoint.find_first_of("/?#", authorityStart);
    const std::string authority =
        endpoint.substr(authorityStart, authorityEnd == std::string::npos ? std::string::npos
                                                                          : authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos) {
        return "it carries user information before the host";
    }
    if (endpoint.find_first_of("?#") != std::string::npos) {
        return "it already carries a query or a fragment";
    }
    std::string host;
    std::string port;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) {
            return "its host is malformed";
        }
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return "its host is malformed";
            }
            port = rest.substr(1);
        }
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) {
            port = authority.substr(colon + 1);
        }
    }
    if (host.empty()) {
        return "it has no host";
    }
    for (const char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return "its port is not a number";
        }
    }
    if (scheme == "http") {
        const std::string lowered = lowerCase(host);
        if (lowered != "127.0.0.1" && lowered != "::1" && lowered != "localhost") {
            return "plain http is accepted only for a loopback host";
        }
    }
    return nullptr;
}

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

bool AdmobUtility::userPlayingSceneVexel = false;
int AdmobUtility::numOfClickOnAds = 0;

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
    platform::callHostVoid("showBannerAdmob", "()V");
}

void AdmobUtility::hideAdmobBaner()
{
    platform::callHostVoid("hideBanner", "()V");
}

void AdmobUtility::moveBannerToTop()
{
    platform::callHostVoid("moveBannerToTop", "()V");
}

void AdmobUtility::moveBannerToBottom()
{
    platform::callHostVoid("moveBannerToBottom", "()V");
}

void AdmobUtility::sendNewRequestBannerAdmob()
{
    platform::callHostVoid("sendNewRequestBannerAdmob", "()V");
}

bool AdmobUtility::isBannerRecivedAndShow()
{
    return platform::callHostBool("isBannerRecivedAndShow", false);
}

float AdmobUtility::getScreenRateGame()
{
    return platform::callHostFloat("getScreenRateGame", 1.0f);
}

void AdmobUtility::showAdmobFull()
{
    platform::callHostVoid("showInterstitialAdmob", "()V");
}

bool AdmobUtility::isAdmobFullLoaded()
{
    return platform::callHostBool("isAdmobFullLoaded", false);
}

bool AdmobUtility::isV4VCVideoReady()
{
    return platform::callHostBool("isRewardVideoLoaded", false);
}

void AdmobUtility::showV4VCVideo()
{
    store()->setIntegerForKey(kKeyCountVideoRewarded,
                              plusOneSaturated(store()->getIntegerForKey(kKeyCountVideoRewarded, 0)));
    store()->flush();
    store()->setIntegerForKey(kKeyTimeGotReward,
                              plusOneSaturated(store()->getIntegerForKey(kKeyTimeGotReward, 0)));
    store()->setStringForKey(kKeyTimeCanShowReward, secondsText(getTimeTick()));
    platform::callHostVoid("showRewardedVideo", "()V");
}

bool AdmobUtility::checkTimeCanShowReward()
{
    const int64_t now = getTimeTick();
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
    store()->flush();
}

int64_t AdmobUtility::getTimeTick()
{
    return engine::Clock::nowSeconds();
}

void AdmobUtility::increaseAndDetechBeAds()
{
    const int clicksBefore = numOfClickOnAds;
    numOfClickOnAds = plusOneSaturated(clicksBefore);
    if (clicksBefore >= kClicksPerRunBeforeHiding - 1) {
        setTimeForBeAds();
        numOfClickOnAds = 0;
        platform::callHostVoid("beAdmobFunc", "()V");
    }
    const int clicksToday = plusOneSaturated(getNumofClickOnAdsToDay());
    store()->setIntegerForKey(kKeyNumOfClicksToDay, clicksToday);
    store()->flush();
    findMaxClickToServer(clicksToday);
    if (clicksToday >= Setting::getInstance()->getNumOfLimitClickToDay()) {
        platform::callHostVoid("beAdmobFunc", "()V");
    }
}

void AdmobUtility::setTimeForBeAds()
{
    store()->setStringForKey(kKeyTimeTempbeAdmob, secondsText(getTimeTick()));
}

bool AdmobUtility::checkToUnbeAdmob()
{
    const int64_t hiddenSince = readTime(store()->getStringForKey(kKeyTimeTempbeAdmob, "0"));
    const bool hiddenLongEnough = secondsSince(getTimeTick(), hiddenSince) >= kHiddenSeconds;
    const bool underDailyLimit =
        getNumofClickOnAdsToDay() < Setting::getInstance()->getNumOfLimitClickToDay();
    return hiddenLongEnough && underDailyLimit;
}

int AdmobUtility::getNumofClickOnAdsToDay()
{
    const int64_t now = getTimeTick();
    if (store()->getStringForKey(kKeyTimeInMiliseconds, "").empty()) {
        store()->setStringForKey(kKeyTimeInMiliseconds, getTimeCotMotCuoiNgay(secondsText(now)));
        store()->flush();
    }
    if (checkKeyTimeIsYesterday(store()->getStringForKey(kKeyTimeInMiliseconds, ""), now)) {
        const int64_t renewal = now + kWindowRenewalLead;
        store()->setStringForKey(kKeyTimeInMiliseconds, getTimeCotMotCuoiNgay(secondsText(renewal)));
        std::tm local{};
        if (localTime(renewal, local)) {
            engine::log::debug(kTag, "hhh cotMot %i:%i", local.tm_hour, local.tm_min);
        }
        store()->setIntegerForKey(kKeyNumOfClicksToDay, 0);
        store()->flush();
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
    if (const char* problem = endpointProblem(endpoint)) {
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
    const std::string hash = md5(id + timeclient + secret);
    const std::string url = endpoint + "?" + "id=" + urlEncode(id) + "&" +
                            "timeclient=" + urlEncode(timeclient) + "&" + "hash=" + urlEncode(hash);
    engine::log::debug(kTag, "hhh path full %s ", url.c_str());
    engine::HttpClient::getInstance()->get(url, kClickReportTag);
}

std::string AdmobUtility::getTimeCotMotCuoiNgay(const std::string& timeText)
{
    const int64_t seconds = readTime(timeText);
    std::tm local{};
    if (!localTime(seconds, local)) {
        engine::log::warn(kTag, "cannot convert %lld to local time; the day window ends then",
                          static_cast<long long>(seconds));
        return secondsText(seconds);
    }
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
    return readTime(markerText) < now;
}
