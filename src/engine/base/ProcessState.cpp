#include "engine/base/ProcessState.h"

#include "engine/base/Log.h"

#include <mutex>
#include <optional>
#include <vector>

namespace engine {

namespace {

// A reset that keeps making what another one undoes would never end; far more than the process
// has pieces of state.
constexpr size_t kMostResets = 10000;

struct Entry
{
    const char* name;
    ProcessState::Reset reset;
    void* subject;
};

struct Registry
{
    std::mutex mutex;
    std::vector<Entry> entries;
};

Registry& registry()
{
    // Never destroyed: an instance may still be made (and enlist) while the process exits.
    static auto* instance = new Registry();
    return *instance;
}

std::optional<Entry> takeNewest()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    if (r.entries.empty()) {
        return std::nullopt;
    }
    const Entry newest = r.entries.back();
    r.entries.pop_back();
    return newest;
}

} // namespace

void ProcessState::enlist(const char* name, Reset reset, void* subject)
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    r.entries.push_back({name, reset, subject});
}

size_t ProcessState::resetAll()
{
    size_t ran = 0;
    // Taken one at a time, outside the lock: a reset may make (and enlist) something again.
    while (const std::optional<Entry> entry = takeNewest()) {
        if (ran == kMostResets) {
            log::error("process", "resets keep enlisting more (%s last); the reset stops here", entry->name);
            break;
        }
        entry->reset(entry->subject);
        ++ran;
    }
    return ran;
}

size_t ProcessState::enlistedCount()
{
    Registry& r = registry();
    const std::lock_guard<std::mutex> lock(r.mutex);
    return r.entries.size();
}

} // namespace engine
