// One frame of the playing screen while a clearing wave runs: the director's update (scheduler,
// actions of up to 51 vanishing tiles) and the draw of the whole screen, headless at 768 x 1152
// pixels. The wave is started again, off the clock, whenever it ends.
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/DataBlockUI.h"

#include "BenchData.h"

#include "engine/Director.h"
#include "engine/HeadlessBackend.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Screen
{
    std::unique_ptr<engine::HeadlessBackend> backend;
    std::unique_ptr<engine::Renderer> renderer;
    SceneVexel* scene = nullptr;
};

Screen* makeScreen()
{
    static Screen* screen = nullptr;
    if (screen != nullptr) {
        return screen->scene != nullptr ? screen : nullptr;
    }
    screen = new Screen();
    if (!bench::useGameResourcesAndTempData()) {
        return nullptr;
    }
    screen->backend = engine::HeadlessBackend::create(768, 1152);
    if (!screen->backend ||
        !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist")) {
        return nullptr;
    }
    screen->renderer = std::make_unique<engine::Renderer>(*screen->backend);
    screen->renderer->install();
    engine::View* view = engine::View::create("bench", engine::Size(768, 1152));
    view->setDesignResolutionSize(1536, 2304, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Scene* game = SceneVexel::createScene();
    if (game == nullptr) {
        return nullptr;
    }
    director->runWithScene(game);
    for (int i = 0; i < 120; ++i) {
        director->step(kDt);
    }
    screen->scene = static_cast<SceneVexel*>(game->getChildByTag(SceneVexel::kMainLayerTag));
    return screen;
}

// Rows 3 to 5 and columns 3 to 5 full, as a Square3 dropped at their crossing leaves them, and the
// wave of all six lines started.
void startWave(SceneVexel* scene)
{
    BoardUI* board = scene->getBoard();
    ThreeBlockUI* tray = scene->getTray();
    DataBlockUI record(static_cast<int32_t>(BlockType::Square3), 2, 0, 0.0f, 0.0f, 0.0f);
    std::vector<DataBlockUI*> records = {&record};
    tray->loadkStateAllBlocks(records);
    BlockUI* block = tray->getBlockList().front();
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        const bool inLines = (cell.x >= 3 && cell.x <= 5) || (cell.y >= 3 && cell.y <= 5);
        if (inLines && board->isAvailableAtIndex(i)) {
            board->ve1TileTaiViTri(i, engine::Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)),
                                   TileType::Blue);
            board->setAvailableAtIndex(i, false);
        }
    }
    for (int k = 0; k < block->getCountTileList(); ++k) {
        block->getTileAtIndex(k)->setPosInBoardTemp(
            engine::Vec2(static_cast<float>(3 + k % 3), static_cast<float>(3 + k / 3)));
    }
    scene->handleCalculatorScore(block);
    tray->koXaiBlockNayNua(block);
}

void frames(benchmark::State& state, bool readBack)
{
    Screen* screen = makeScreen();
    if (screen == nullptr) {
        state.SkipWithError("the playing screen could not be made (atlas or headless renderer missing)");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    engine::Image frame;
    for (auto _ : state) {
        if (!screen->scene->isClearing()) {
            state.PauseTiming();
            startWave(screen->scene);
            state.ResumeTiming();
        }
        director->step(kDt);
        if (readBack) {
            screen->renderer->readFrame(frame);
        }
    }
    state.counters["quads"] = static_cast<double>(screen->renderer->getLastFrameStats().quads);
    state.counters["draws"] = static_cast<double>(screen->renderer->getLastFrameStats().drawCalls);
    state.SetLabel(screen->backend->getDescription());
}

// Waiting for the frame's pixels, so that a renderer that works in the background is charged for
// all of its work (it runs first: the next benchmark leaves frames queued behind it).
void BM_FrameWithClearingWaveReadBack(benchmark::State& state)
{
    frames(state, true);
}
BENCHMARK(BM_FrameWithClearingWaveReadBack)->Unit(benchmark::kMicrosecond);

// Update and draw as submitted, without waiting for the renderer to finish.
void BM_FrameWithClearingWave(benchmark::State& state)
{
    frames(state, false);
}
BENCHMARK(BM_FrameWithClearingWave)->Unit(benchmark::kMicrosecond);

} // namespace
