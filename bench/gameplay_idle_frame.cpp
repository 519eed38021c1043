// Frames of the playing screen with nothing moving: idle (the landing preview looks for a held
// block and the dimming checks the blocks on offer every frame), and with a block held over a
// drop that completes a row and a column (outline and glow shown). Headless at 768 x 1152, update
// and draw. Reports the heap allocations per frame: a still frame should make none.
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataBlockUI.h"

#include "BenchData.h"

#include "engine/backends/HeadlessBackend.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Times single director steps on one playing screen that is built once per process and shared by
// both benchmarks. makeScreen brings up the backend, renderer, view and scene in that order, and
// measure then runs settling frames before the timed loop. The held-block benchmark fills cells of
// the shared board and does not clear them, so the idle case relies on running before it.
constexpr float kDt = 1.0f / 60.0f;
constexpr int kFingerId = 3;

struct Screen
{
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::Renderer> renderer;
    // Stays null until setup has run to its end, so later calls read it as the sign of success.
    SceneVexel* scene = nullptr;
};

Screen* makeScreen()
{
    // The library calls a benchmark function several times while choosing an iteration count, so
    // the screen is kept between calls. A setup that failed partway is not tried again: the
    // pointer is set but scene is null, and later calls return nullptr.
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
    // The design size is twice the frame in both directions, so ShowAll scales by 0.5 and leaves
    // no borders.
    view->setDesignResolutionSize(1536, 2304, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    engine::Scene* game = SceneVexel::createScene();
    if (game == nullptr) {
        return nullptr;
    }
    director->runWithScene(game);
    // Two simulated seconds, 120 steps of 1/60 s, run before the scene is handed out.
    for (int i = 0; i < 120; ++i) {
        director->step(kDt);
    }
    screen->scene = static_cast<SceneVexel*>(game->getChildByTag(SceneVexel::kMainLayerTag));
    return screen;
}

void measure(benchmark::State& state, Screen* screen)
{
    engine::Director* director = engine::Director::getInstance();
    for (int i = 0; i < 30; ++i) {
        director->step(kDt); // the zoom ends, the autorelease pool settles
    }
    // Read after the settling frames, so their allocations are not counted. The result is an
    // average: 5 allocations over 1000 frames show as 0.005, not as zero.
    const uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        director->step(kDt);
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations()));
    state.SetLabel(screen->backend->getDescription());
}

void BM_IdleFrame(benchmark::State& state)
{
    Screen* screen = makeScreen();
    if (screen == nullptr) {
        state.SkipWithError("the playing screen could not be made (atlas or headless renderer missing)");
        return;
    }
    measure(state, screen);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Row 2 and column 4 full but for (3..5, 2), and a Line3 held with its tiles over those cells.
void BM_FrameHoldingABlock(benchmark::State& state)
{
    Screen* screen = makeScreen();
    if (screen == nullptr) {
        state.SkipWithError("the playing screen could not be made (atlas or headless renderer missing)");
        return;
    }
    BoardUI* board = screen->scene->getBoard();
    for (int k = 0; k < BoardGrid::kSide; ++k) {
        for (const BoardCell cell : {BoardCell{k, 2}, BoardCell{4, k}}) {
            const int index = BoardGrid::indexOf(cell);
            // The row and the column cross at (4, 2), inside the gap, so that one cell completes
            // both. Cells already taken are passed over, which lets repeated calls reuse the
            // filled board.
            if ((cell.y == 2 && cell.x >= 3 && cell.x <= 5) || !board->isAvailableAtIndex(index)) {
                continue;
            }
            board->ve1TileTaiViTri(
                index, engine::Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)), TileType::Green);
            board->setAvailableAtIndex(index, false);
        }
    }
    ThreeBlockUI* tray = screen->scene->getTray();
    DataBlockUI record(static_cast<int32_t>(BlockType::Line3), 3, 0, ThreeBlockUI::slotPosition(1).x,
                       ThreeBlockUI::slotPosition(1).y, 0.0f);
    tray->loadkStateAllBlocks({&record});
    BlockUI* block = tray->getBlockList().front();
    engine::EventDispatcher* touches = engine::Director::getInstance()->getEventDispatcher();
    touches->handleTouchBegan(kFingerId, tray->convertToWorldSpace(block->getMyInitDraggingPos()));
    // The held block rides above the finger, so the finger is aimed below the centre of (4, 2) by
    // that same distance; the three tiles then cover x = 3 to 5.
    touches->handleTouchMoved(kFingerId,
                              board->convertToWorldSpace(BoardGrid::cellCentre({4, 2})) -
                                  engine::Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger));
    measure(state, screen);
    // Moves away from the gap before letting go. A drop there would fill cells that the setup
    // above never reopens for the next call.
    touches->handleTouchMoved(kFingerId, engine::Vec2::ZERO);
    touches->handleTouchEnded(kFingerId, engine::Vec2::ZERO);
}
BENCHMARK(BM_FrameHoldingABlock)->Unit(benchmark::kMicrosecond);

} // namespace
