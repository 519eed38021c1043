#include "services/GAUtility.h"

#include "engine/base/Log.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/NotificationCenter.h"
#include "platform/HostBridge.h"
#include "services/GameConfig.h"
#include "services/Utility.h"

namespace {

constexpr const char* kTag = "analytics";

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
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void GAUtility::registerObserver()
{
    registerObserver(kEventChangeScene, &GAUtility::handleChangeScene);
    registerObserver(kEventSend, &GAUtility::handleSendEvent);
}

void GAUtility::registerObserver(const std::string& name, Handler handler)
{
    if (!handler) {
        engine::log::warn(kTag, "registerObserver(%s) without a handler; nothing subscribed", name.c_str());
        return;
    }
    engine::NotificationCenter::getInstance()->addObserver(
        this, [this, handler](engine::Ref* object) { (this->*handler)(object); }, name);
}

void GAUtility::setup()
{
    platform::callHostVoid("setupGAJNI", "(Ljava/lang/String;)V",
                           {platform::HostValue(GameConfig::getInstance()->getAnalyticsTrackingId())});
}

void GAUtility::handleChangeScene(engine::Ref* /*object*/)
{
    platform::callHostVoid("trackSceneJNI", "(Ljava/lang/String;)V",
                           {platform::HostValue(Utility::getCurrentSceneName())});
}

void GAUtility::handleSendEvent(engine::Ref* object)
{
    const auto* dictionary = dynamic_cast<const engine::Dictionary*>(object);
    if (object && !dictionary) {
        engine::log::warn(kTag, "%s carries something other than a dictionary; sending empty texts",
                          kEventSend);
    }
    platform::callHostVoid("trackEventJNI", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                           {platform::HostValue(textOrEmpty(dictionary, kKeyCategory)),
                            platform::HostValue(textOrEmpty(dictionary, kKeyEvent)),
                            platform::HostValue(textOrEmpty(dictionary, kKeyLabel))});
}
