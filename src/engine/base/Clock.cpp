#include "engine/base/Clock.h"

#include "engine/base/ProcessSingleton.h"

#include <chrono>
#include <mutex>

namespace engine {

namespace {

// Process-wide: the reset puts back the system clock.
struct ClockState
{
    std::mutex mutex;
    Clock::Source source;
};

ClockState& clockState()
{
    return *ProcessSingleton<ClockState>::get();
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
    const std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

} // namespace engine
