// What every benchmark of the game scene needs before it makes one: quiet logs, the game's
// resources, and a throw-away writable directory so that a run never touches the player's data.
#pragma once

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

#include <cstdlib>
#include <string>

namespace bench {

// False when no temporary directory could be made.
inline bool useGameResourcesAndTempData()
{
    engine::log::setLevel(engine::log::Level::Error);
    char pattern[] = "/tmp/vexel-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return false;
    }
    engine::FileUtils::getInstance()->setWritablePath(std::string(pattern) + "/");
    engine::FileUtils::getInstance()->setResourceRoot(VEXEL_BENCH_RESOURCE_DIR);
    return true;
}

} // namespace bench
