// The cost of the end-game popup, which the game builds at every game over: its banner, trophy,
// four tile buttons, the continue offer and two labels of the bitmap score font.
//
//   BM_EndGamePopupBuild          a popup made and destroyed, as at every game over; the
//                                 bitmap font comes from the font cache, read once per process
//   BM_EndGamePopupBuildFontCold  the same with the font cache emptied first (off the clock):
//                                 what each popup would pay if the font file were read and
//                                 parsed for it again (its page stays in the texture cache)
//
// Only the building is measured: no frame is drawn. Each reports the heap allocations per popup
// (every operator new of the process is counted).
#include "popups/PopupEndGame.h"

#include "BenchData.h"

#include "engine/base/ProcessSingleton.h"
#include "engine/base/Ref.h"
#include "engine/gfx/BMFontCache.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const engine::Size kPopupSize(975.0f, 975.0f);

bool ready()
{
    static const bool loaded =
        bench::useGameResourcesAndTempData() &&
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist");
    return loaded;
}

void buildPopups(benchmark::State& state, bool coldFont)
{
    if (!ready()) {
        state.SkipWithError("the game's resources could not be loaded");
        return;
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (coldFont) {
            state.PauseTiming();
            engine::ProcessSingleton<engine::BMFontCache>::resetForTestingOnly();
            state.ResumeTiming();
        }
        const uint64_t before = bench::allocationCount();
        PopupEndGame* popup = PopupEndGame::create(kPopupSize);
        benchmark::DoNotOptimize(popup);
        engine::AutoreleasePool::getInstance().drain();
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs/popup"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_EndGamePopupBuild(benchmark::State& state)
{
    buildPopups(state, false);
}

void BM_EndGamePopupBuildFontCold(benchmark::State& state)
{
    buildPopups(state, true);
}

} // namespace

BENCHMARK(BM_EndGamePopupBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EndGamePopupBuildFontCold)->Unit(benchmark::kMicrosecond);
