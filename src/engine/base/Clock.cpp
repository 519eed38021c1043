#include "engine/base/Clock.h"

#include "engine/base/ProcessState.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace engine {

namespace {

// Process-wide: the reset puts back the system clock, in place, since other threads read it.
struct ClockState
{
    std::mutex mutex;
    Clock::Source source;
    std::atomic<bool> enlisted{false};

    static void reset(void* subject)
    {
        auto* s = static_cast<ClockState*>(subject);
        const std::lock_guard<std::mutex> lock(s->mutex);
        s->source = nullptr;
        s->enlisted = false;
    }
};

ClockState& clockState()
{
    // Never destroyed: a worker may still read the time while the process winds down.
    static auto* instance = new ClockState();
    return *instance;
}

} // namespace

int64_t Clock::nowMilliseconds()
{
    ClockState& s = clockState();
    Source source;
    {
        const std::lock_guard<std::mutex> lock(s.mutex);
        source = s.source;
    }
    if (source) {
        return source();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
}

void Clock::setSource(Source source)
{
    ClockState& s = clockState();
    ProcessState::enlistOnce(s.enlisted, "clock", &ClockState::reset, &s);
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

} // namespace engine
