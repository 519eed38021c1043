// The wall clock: whole seconds and milliseconds since the epoch. Tests replace it so that
// every time-dependent rule (day windows, one-hour waits) can be checked without waiting.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Clock
{
public:
    using Source = std::function<int64_t()>; // milliseconds since the epoch

    static int64_t nowMilliseconds();
    static int64_t nowSeconds() { return nowMilliseconds() / 1000; }

    // Replaces the system clock; an empty source restores it.
    static void setSource(Source source);
};

} // namespace engine
