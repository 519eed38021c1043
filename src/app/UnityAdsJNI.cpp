/*
 * Turns a finished video ad into a game-wide notification; the placement id is only logged, so
 * observers don't receive it.
 */
#include "app/UnityAdsJNI.h"

#include "storage/GameEvents.h"

#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"

void UnityAdsJNI::reward(const std::string& placementId)
{
    engine::log::debug("UnityAdsJNI", "placement id = %s", placementId.c_str());
    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoSuccess);
}
