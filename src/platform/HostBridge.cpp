#include "platform/HostBridge.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"
#include "platform/HostCallText.h"

#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace platform {

const char* const kHostActivityClass = "com/vexel/game/HostActivity";

namespace {

// Process-wide (ProcessSingleton) and never destroyed by the game: the installed bridge may
// hold scheduler entries or JVM references, and tearing it down during static destruction, after
// the engine's own singletons are gone, would touch freed state. The process ends with it still
// installed; the reset of a test program puts back the "no host" bridge.
struct BridgeSlot
{
    std::unique_ptr<HostBridge> bridge = std::make_unique<NoHostBridge>();
};

std::unique_ptr<HostBridge>& bridgeSlot()
{
    return engine::ProcessSingleton<BridgeSlot>::get()->bridge;
}

// The game calls the same few host methods again and again (the banner check every second):
// their names are kept as strings once, so that a call makes none. Bounded, in case a caller
// passes names that keep changing; past the bound a call makes its own string.
class HostNames
{
public:
    static constexpr size_t kMaxNames = 256;

    // `name` as a kept string, or copied into `spare` once the bound is reached.
    const std::string& get(std::string_view name, std::string& spare)
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (const auto it = _names.find(name); it != _names.end()) {
            return *it;
        }
        if (_names.size() < kMaxNames) {
            return *_names.emplace(name).first;
        }
        spare.assign(name);
        return spare;
    }

private:
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::mutex _mutex;
    std::unordered_set<std::string, Hash, std::equal_to<>> _names;
};

HostNames& hostNames()
{
    static auto* names = new HostNames(); // outlives every caller, like the bridge slot
    return *names;
}

[[nodiscard]] std::optional<HostValue> callActivity(const char* method, const char* signature,
                                                    const std::vector<HostValue>& args)
{
    static const std::string activityClass(kHostActivityClass);
    std::string spareMethod;
    std::string spareSignature;
    HostNames& names = hostNames();
    // Kept strings are never removed, so the references stay valid through the call.
    return hostBridge().callStatic(activityClass, names.get(method, spareMethod),
                                   names.get(signature, spareSignature), args);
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

void notifyHost(const char* method, const char* signature, const std::vector<HostValue>& args)
{
    static_cast<void>(callHostVoid(method, signature, args));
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
