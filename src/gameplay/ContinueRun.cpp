/*
 * Turns one random draw into the run of tiles to free.
 */
#include "gameplay/ContinueRun.h"

#include <algorithm>

ArrivalRun ContinueRun::choose(int tilesInBoard, int draw)
{
    const int count = std::max(tilesInBoard, 0);
    const int half = count / 2;
    const float scaled = static_cast<float>(draw) / kDrawRange * static_cast<float>(count);
    const int s = static_cast<int>(scaled);
    // With 9 tiles half is 4: s = 6 gives 2, s = 4 stays 4.
    const int first = std::max(0, s - half > 0 ? s - half : s);
    return {first, std::max(0, std::min(half, count - first))};
}
