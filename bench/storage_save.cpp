// What the save after every drop costs the frame that makes it: the snapshot of a half-full
// board and a full tray, written beside the old files, committed with the settings and moved
// into place, every step synced to disk. The figure depends on the disk far more than on the
// game (tmpfs against flash); the benchmark's data directory is under /tmp.
#include "BenchData.h"

#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void SaveGameInProgress(benchmark::State& state)
{
    if (!bench::useGameResourcesAndTempData()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    std::vector<DataBlockUI> blocks;
    for (int slot = 0; slot < 3; ++slot) {
        blocks.emplace_back(slot, slot + 1, 0, 455.0f * static_cast<float>(slot) - 455.0f, 0.0f, 90.0f);
    }
    std::vector<DataTitleUp> tiles;
    for (int cell = 0; cell < 50; ++cell) {
        tiles.emplace_back(1 + cell % 8, false, false, 0, static_cast<float>(cell % 10),
                           static_cast<float>(cell / 10));
    }
    UserData* user = GameData::getInstance()->getUserData();
    int score = 1;
    for (auto _ : state) {
        user->setScore(++score);
        benchmark::DoNotOptimize(DataGameStorage::getInstance()->saveGameInProgress(blocks, tiles, *user));
    }
}
BENCHMARK(SaveGameInProgress)->Unit(benchmark::kMillisecond);

} // namespace
