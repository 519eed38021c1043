// What the save after every drop costs: the snapshot of a half-full board and a full tray.
//
//   HandOverAfterADrop   what the frame of a drop pays: the two texts made and their digests, the
//                        settings copied and handed to the disk writer (the writer's commit is
//                        waited for between saves, off the clock). Also counts, per save, the
//                        files written and fsync calls made on the frame's thread (main_*: 0) and
//                        on the writer's (writer_*).
//   SettingsText         what the frame would pay on top to turn the settings into their text
//                        itself, instead of handing the writer a copy of the values
//   SaveGameInProgress   the whole save, waited for as the host's save request waits: written
//                        beside the old files, committed with the settings and moved into place,
//                        synced to disk. Depends on the disk far more than on the game (tmpfs
//                        against flash); the data directory is under /tmp.
//
// Besides the mean, each reports the spread of single saves (min_ms, median_ms, max_ms).
#include "BenchData.h"

#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "engine/io/UserDefault.h"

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
    state.counters["p99_ms"] = millis[millis.size() * 99 / 100];
    state.counters["max_ms"] = millis.back();
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The writer's own count, read on its thread once what was handed over before has run.
engine::FileUtils::DiskWork writerDiskWork()
{
    engine::FileUtils::DiskWork work;
    engine::DiskWriter::getInstance()->submit({},
                                              [&work] { work = engine::FileUtils::diskWorkOfThisThread(); });
    engine::DiskWriter::getInstance()->waitIdle();
    return work;
}

void perSave(benchmark::State& state, const char* name, uint64_t count)
{
    state.counters[name] =
        static_cast<double>(count) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void HandOverAfterADrop(benchmark::State& state)
{
    if (!bench::useGameResourcesAndTempData()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::vector<DataBlockUI> blocks = fullTray();
    const std::vector<DataTitleUp> tiles = halfFullBoard();
    UserData* user = GameData::getInstance()->getUserData();
    DataGameStorage* storage = DataGameStorage::getInstance();
    int score = 1;
    std::vector<double> millis;
    const engine::FileUtils::DiskWork mainBefore = engine::FileUtils::diskWorkOfThisThread();
    const engine::FileUtils::DiskWork writerBefore = writerDiskWork();
    for (auto _ : state) {
        user->setScore(++score);
        const auto start = std::chrono::steady_clock::now();
        storage->handOverGameInProgress(blocks, tiles, *user);
        const double spent = millisSince(start);
        millis.push_back(spent);
        state.SetIterationTime(spent / 1000.0);
        benchmark::DoNotOptimize(storage->finishSaves());
    }
    const engine::FileUtils::DiskWork mainAfter = engine::FileUtils::diskWorkOfThisThread();
    const engine::FileUtils::DiskWork writerAfter = writerDiskWork();
    perSave(state, "main_files", mainAfter.filesWritten - mainBefore.filesWritten);
    perSave(state, "main_fsyncs", mainAfter.syncs - mainBefore.syncs);
    perSave(state, "writer_files", writerAfter.filesWritten - writerBefore.filesWritten);
    perSave(state, "writer_fsyncs", writerAfter.syncs - writerBefore.syncs);
    reportSpread(state, std::move(millis));
}
BENCHMARK(HandOverAfterADrop)->UseManualTime()->Unit(benchmark::kMillisecond);

void SettingsText(benchmark::State& state)
{
    if (!bench::useGameResourcesAndTempData()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    // The settings as a game in progress has them after a few games: the score records, the
    // digests and the rewarded video's counts.
    UserData* user = GameData::getInstance()->getUserData();
    user->setScore(1234);
    static_cast<void>(DataGameStorage::getInstance()->saveGameInProgress(fullTray(), halfFullBoard(), *user));
    engine::ValueMap values = engine::FileUtils::getInstance()->getValueMapFromFile(
        engine::UserDefault::getInstance()->getFilePath());
    for (const char* key :
         {UserData::kKeyHighScore, UserData::kKeyHighScoreAddend, UserData::kKeyHighScoreSum}) {
        values.emplace(key, engine::Value("11101001"));
    }
    values.emplace("key_CountVideoRewarded", engine::Value(2));
    values.emplace("key_TimeCanShowReward", engine::Value(int64_t{1'700'000'000}));
    values.emplace("key_TimeGotReward", engine::Value(int64_t{1'700'000'000}));
    state.counters["keys"] = static_cast<double>(values.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::plist::serialize(values));
    }
}
BENCHMARK(SettingsText)->Unit(benchmark::kMicrosecond);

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
