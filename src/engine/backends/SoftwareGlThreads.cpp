/*
 * Turns a window's pixel count into a rasteriser thread count and puts it in the process
 * environment, which has to happen before GL reads it.
 */
#include "engine/backends/SoftwareGlThreads.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace engine::softwareGl {

namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";
constexpr int64_t kPixelsPerThread = 1000000;

} // namespace

int threadsFor(int width, int height, unsigned cores)
{
    const int64_t pixels = static_cast<int64_t>(std::max(width, 0)) * std::max(height, 0);
    // Rounds up: 768 x 1152 is 884736 pixels and gives one thread, 1920 x 1080 is 2073600 and
    // gives three.
    const int64_t wanted = std::max<int64_t>((pixels + kPixelsPerThread - 1) / kPixelsPerThread, 1);
    // hardware_concurrency() may return 0 when the count is unknown; that is taken as one core.
    return static_cast<int>(std::min<int64_t>(wanted, std::max(cores, 1u)));
}

bool limitThreadsForWindow(int width, int height)
{
    if (std::getenv(kVariable) != nullptr) {
        return false;
    }
    const int threads = threadsFor(width, height, std::thread::hardware_concurrency());
    if (setenv(kVariable, std::to_string(threads).c_str(), 0) != 0) {
        log::warn("render", "cannot set %s", kVariable);
        return false;
    }
    log::debug("render", "software GL (if in use) draws a %dx%d window on %d rasteriser threads", width,
               height, threads);
    return true;
}

} // namespace engine::softwareGl
