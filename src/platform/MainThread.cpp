#include "platform/MainThread.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessState.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace platform {

namespace {

// Entry points may be called from any thread: the state is shared under a lock. Process-wide:
// the reset forgets the main thread and what was reported, in place, since a host thread may
// call in meanwhile.
struct MainThreadState
{
    std::mutex mutex;
    std::optional<std::thread::id> mainThread;
    std::set<std::string> warned;
    std::atomic<bool> enlisted{false};

    // Called with the lock held.
    void changed() { engine::ProcessState::enlistOnce(enlisted, "main thread", &reset, this); }
    static void reset(void* subject)
    {
        auto* s = static_cast<MainThreadState*>(subject);
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->mainThread.reset();
        s->warned.clear();
        s->enlisted = false;
    }
};

MainThreadState& state()
{
    // Never destroyed: a host thread may still call in while the process winds down.
    static auto* instance = new MainThreadState();
    return *instance;
}

bool onMainThreadLocked(MainThreadState& s)
{
    if (!s.mainThread) {
        s.mainThread = std::this_thread::get_id();
        s.changed();
    }
    return *s.mainThread == std::this_thread::get_id();
}

} // namespace

void setMainThread()
{
    MainThreadState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
    s.changed();
}

bool isOnMainThread()
{
    MainThreadState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return onMainThreadLocked(s);
}

bool warnIfOffMainThread(const char* entryPoint)
{
    const std::string name = entryPoint ? entryPoint : "";
    MainThreadState& s = state();
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        if (onMainThreadLocked(s)) {
            return false;
        }
        if (!s.warned.insert(name).second) {
            return true;
        }
        s.changed();
    }
    engine::log::warn("host",
                      "%s was called off the game's main thread; it acts at once on this thread and "
                      "races the game: call it on the main thread",
                      name.c_str());
    return true;
}

} // namespace platform
