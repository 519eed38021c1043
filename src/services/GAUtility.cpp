/*
 * Forwards scene changes and game events from the notification centre to the host's analytics
 * methods. The constructor subscribes both handlers, so forwarding starts once the instance is
 * made, while setup just hands the tracking identifier to the host. An event arrives as a
 * dictionary, from which the category, event and label are passed on as three texts.
 */
#include "services/GAUtility.h"

#include "engine/base/Log.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/HostBridge.h"
#include "services/GameConfig.h"
#include "services/Utility.h"
#include "storage/GameEvents.h"

namespace {

constexpr const char* kTag = "analytics";

// A missing dictionary and a missing key both give an empty text, so the host call can be made
// with three strings in either case.
std::string textOrEmpty(const engine::Dictionary* dictionary, const char* key)
{
    if (!dictionary) {
        return {};
    }
    const std::string* value = dictionary->objectForKey(key);
    return value ? *value : std::string();
}

} // namespace

GAUtility* GAUtility::getInstance()
{
    return engine::ProcessSingleton<GAUtility>::get();
}

GAUtility::GAUtility()
{
    registerObserver();
}

GAUtility::~GAUtility()
{
    // The subscribed lambdas hold this object's raw pointer, so they must not outlive it.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void GAUtility::registerObserver()
{
    registerObserver(events::kChangeScene, &GAUtility::handleChangeScene);
    registerObserver(events::kSend, &GAUtility::handleSendEvent);
}

void GAUtility::registerObserver(const std::string& name, Handler handler)
{
    // Calling through a null member pointer is undefined, so it is refused here, before a
    // notification can reach it.
    if (!handler) {
        engine::log::warn(kTag, "registerObserver(%s) without a handler; nothing subscribed", name.c_str());
        return;
    }
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this, handler](engine::Ref* object) { (this->*handler)(object); }, name);
}

void GAUtility::setup()
{
    platform::notifyHost("setupGAJNI", "(Ljava/lang/String;)V",
                         {platform::HostValue(GameConfig::getInstance()->getAnalyticsTrackingId())});
}

void GAUtility::handleChangeScene(engine::Ref* /*object*/)
{
    platform::notifyHost("trackSceneJNI", "(Ljava/lang/String;)V",
                         {platform::HostValue(Utility::getCurrentSceneName())});
}

void GAUtility::handleSendEvent(engine::Ref* object)
{
    const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object);
    // A null object passes without a warning, which is kept for an object of another type. The
    // event is sent either way.
    if (object && !dictionary) {
        engine::log::warn(kTag, "%s carries something other than a dictionary; sending empty texts",
                          events::kSend);
    }
    platform::notifyHost("trackEventJNI", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                         {platform::HostValue(textOrEmpty(dictionary, events::kSendCategory)),
                          platform::HostValue(textOrEmpty(dictionary, events::kSendEvent)),
                          platform::HostValue(textOrEmpty(dictionary, events::kSendLabel))});
}
