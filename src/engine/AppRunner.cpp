/*
 * Placeholder for the run loop: it ignores its options, logs an error and returns 1.
 */
#include "engine/AppRunner.h"

#include "engine/Log.h"

namespace engine {

int runApp(const RunOptions&)
{
    log::error("app", "run loop not available yet");
    return 1;
}

} // namespace engine
