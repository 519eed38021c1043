#include "platform/MainThread.h"

#include "engine/base/Log.h"
#include "engine/base/ProcessSingleton.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace platform {

namespace {

// Entry points may be called from any thread: the state is shared under a lock.
struct MainThreadState
{
    std::mutex mutex;
    std::optional<std::thread::id> mainThread;
    std::set<std::string> warned;
};

MainThreadState& state()
{
    // Process-wide (ProcessSingleton), never destroyed by the game: a host thread may still call
    // in while the process winds down.
    return *engine::ProcessSingleton<MainThreadState>::get();
}

bool onMainThreadLocked(MainThreadState& s)
{
    if (!s.mainThread) {
        s.mainThread = std::this_thread::get_id();
    }
    return *s.mainThread == std::this_thread::get_id();
}

} // namespace

void setMainThread()
{
    MainThreadState& s = state();
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.mainThread = std::this_thread::get_id();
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
    }
    engine::log::warn("host",
                      "%s was called off the game's main thread; it acts at once on this thread and "
                      "races the game: call it on the main thread",
                      name.c_str());
    return true;
}

} // namespace platform
