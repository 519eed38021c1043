#include "app/UnityAdsJNI.h"

#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"

void UnityAdsJNI::reward(const std::string& placementId)
{
    engine::log::debug("UnityAdsJNI", "placement id = %s", placementId.c_str());
    engine::NotificationCenter::getInstance()->postNotification("evt_WatchVideo_Success");
}
