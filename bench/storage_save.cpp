// What the save after every drop costs the frame that makes it: the snapshot of a half-full
// board and a full tray, written beside the old files, committed with the settings and moved
// into place, every step synced to disk. The figure depends on the disk far more than on the
// game (tmpfs against flash); the benchmark's data directory is under /tmp.
//
// Besides the mean, each run reports the spread of single saves as the frame sees them
// (min_ms, median_ms, max_ms: the save's own time, one save at a time).
#include "BenchData.h"

#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

std::vector<DataBlockUI> fullTray()
{
    std::vector<DataBlockUI> blocks;
    for (int slot = 0; slot < 3; ++slot) {
        blocks.emplace_back(slot, slot + 1, 0, 455.0f * static_cast<float>(slot) - 455.0f, 0.0f, 90.0f);
    }
    return blocks;
}

std::vector<DataTitleUp> halfFullBoard()
{
    std::vector<DataTitleUp> tiles;
    for (int cell = 0; cell < 50; ++cell) {
        tiles.emplace_back(1 + cell % 8, false, false, 0, static_cast<float>(cell % 10),
                           static_cast<float>(cell / 10));
    }
    return tiles;
}

void reportSpread(benchmark::State& state, std::vector<double> millis)
{
    if (millis.empty()) {
        return;
    }
    std::sort(millis.begin(), millis.end());
    state.counters["min_ms"] = millis.front();
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}

void SaveGameInProgress(benchmark::State& state)
{
    if (!bench::useGameResourcesAndTempData()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::vector<DataBlockUI> blocks = fullTray();
    const std::vector<DataTitleUp> tiles = halfFullBoard();
    UserData* user = GameData::getInstance()->getUserData();
    int score = 1;
    std::vector<double> millis;
    for (auto _ : state) {
        user->setScore(++score);
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DataGameStorage::getInstance()->saveGameInProgress(blocks, tiles, *user));
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    reportSpread(state, std::move(millis));
}
BENCHMARK(SaveGameInProgress)->Unit(benchmark::kMillisecond);

} // namespace
