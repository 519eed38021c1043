#include "platform/HostBridge.h"

#include "engine/Log.h"
#include "platform/HostCallText.h"

#include <utility>

namespace platform {

const char* const kHostActivityClass = "com/vexel/game/HostActivity";

namespace {

// The slot is made once and never destroyed: the installed bridge may hold scheduler entries
// or JVM references, and tearing it down during static destruction, after the engine's own
// singletons are gone, would touch freed state. The process ends with it still installed.
std::unique_ptr<HostBridge>& bridgeSlot()
{
    static auto* slot = new std::unique_ptr<HostBridge>(std::make_unique<NoHostBridge>());
    return *slot;
}

std::optional<HostValue> callActivity(const char* method, const char* signature,
                                      const std::vector<HostValue>& args)
{
    return hostBridge().callStatic(kHostActivityClass, method, signature, args);
}

} // namespace

HostBridge& hostBridge()
{
    return *bridgeSlot();
}

void setHostBridge(std::unique_ptr<HostBridge> bridge)
{
    if (!bridge) {
        engine::log::warn("host", "setHostBridge without a bridge: calls now go to no host");
        bridge = std::make_unique<NoHostBridge>();
    }
    // Swap first, destroy after: a bridge's destructor may log or touch the scheduler, and the
    // slot must already hold a working bridge by then.
    std::unique_ptr<HostBridge> old = std::exchange(bridgeSlot(), std::move(bridge));
    old.reset();
}

bool callHostVoid(const char* method, const char* signature, const std::vector<HostValue>& args)
{
    return callActivity(method, signature, args).has_value();
}

bool callHostBool(const char* method, bool defaultValue)
{
    const std::optional<HostValue> result = callActivity(method, "()Z", {});
    if (!result) {
        return defaultValue;
    }
    if (const bool* value = std::get_if<bool>(&*result)) {
        return *value;
    }
    engine::log::warn("host", "%s()Z answered %s; using %s", method, formatHostValue(*result).c_str(),
                      defaultValue ? "true" : "false");
    return defaultValue;
}

float callHostFloat(const char* method, float defaultValue)
{
    const std::optional<HostValue> result = callActivity(method, "()F", {});
    if (!result) {
        return defaultValue;
    }
    if (const float* value = std::get_if<float>(&*result)) {
        return *value;
    }
    engine::log::warn("host", "%s()F answered %s; using %g", method, formatHostValue(*result).c_str(),
                      static_cast<double>(defaultValue));
    return defaultValue;
}

} // namespace platform
