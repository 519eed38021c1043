/*
 * Packs the three texts of an analytics event into one dictionary under the kSend keys and posts
 * it as kSend through the shared notification centre.
 */
#include "storage/GameEvents.h"

#include "engine/scene/Boxed.h"
#include "engine/scene/NotificationCenter.h"

namespace events {

void postSend(const char* category, const char* event, const char* label)
{
    engine::Dictionary* values = engine::Dictionary::create();
    values->setObject(kSendCategory, category);
    values->setObject(kSendEvent, event);
    values->setObject(kSendLabel, label);
    engine::NotificationCenter::getInstance()->postNotification(kSend, values);
}

} // namespace events
