// The game's side of the host's analytics: it hands the tracking identifier to the host at
// start-up and turns two notifications into host calls, events::kChangeScene into a screen view
// and events::kSend (a dictionary of category, event and label) into an event. Other code never
// calls the host for analytics; it posts events::kSend (events::postSend).
//
// One process-wide instance, made on first use (which subscribes it) and never destroyed, so
// its subscriptions last for the whole run. Derived from engine::Ref as observers are.
#pragma once

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Ref.h"

#include <string>

class GAUtility : public engine::Ref
{
public:
    using Handler = void (GAUtility::*)(engine::Ref* object);

    static GAUtility* getInstance();

    // Subscribes handleChangeScene and handleSendEvent.
    void registerObserver();
    void registerObserver(const std::string& name, Handler handler);

    // Passes the configured tracking identifier to the host.
    void setup();
    // Sends the current screen name; the object is ignored.
    void handleChangeScene(engine::Ref* object);
    // Sends the dictionary's category, event and label; missing ones (or no dictionary at all)
    // as empty texts.
    void handleSendEvent(engine::Ref* object);

private:
    friend class engine::ProcessSingleton<GAUtility>;
    GAUtility();
    ~GAUtility() override;
};
