// Frames of the real playing screen, headless on the offscreen GL renderer, at 768 x 1152 and at
// the design size 1536 x 2304 pixels: the director's update (scheduler, actions) and the draw of
// the whole screen through the frame renderer.
//
//   BM_IdleFrame                      the playing screen waiting for a touch
//   BM_FrameWithClearingWave          a wave of three rows and three columns (up to 51 vanishing
//                                     tiles), started again off the clock whenever it ends
//   BM_BusiestFrame                   the most the screen ever draws at once: 300 snowflakes
//                                     falling, a wave of a row and a column, and the pause popup
//                                     opening over them; the wave and the popup start again off
//                                     the clock whenever they end
//   BM_SnowFrame                      the 300 snowflakes alone over the idle screen (the busiest
//                                     frame's popup closed and its wave ended): the still layer's
//                                     picture copied, the flakes drawn over it
//   BM_SnowFrameLive                  the same with still pictures off: every tile drawn, as
//                                     before the still layer kept a picture
//   BM_SnowFrameSoftware,             the two on SDL's software renderer (the headless software
//   BM_SnowFrameSoftwareLive          target) instead of GL
//   BM_IdleFrameReadBack,             the same, with the frame read back into a kept image, as a
//   BM_FrameWithClearingWaveReadBack, screenshot or a pixel-checking test step does
//   BM_BusiestFrameReadBack
//
// The screen's own snow layer is on (the snow setting's default): in the idle and wave
// benchmarks it holds the few flakes of the screen's first seconds. The busiest benchmarks grow
// it to all 300 flakes and keep it showing under the popup, which the game itself hides it for,
// so that they bound every frame the screen can draw. They come last: the full snow and the
// popup overlay stay on the kept screen.
//
// With VEXEL_QUAD_DUMP_DIR set, each benchmark writes the quads of its last frame there
// (idle_768x1152.quads, wave_1536x2304.quads, busiest_768x1152.quads, ...) for
// bench/raw/raw_frame to replay; bench/compare_raw.py does both and prints the ratios. The frame
// dumped is drawn again with still pictures off, so that its quads name only the atlas and the
// fonts, which the raw program loads: the raw program draws the whole picture every frame.
//
// Mesa's software GL rasterises with as many threads as LP_NUM_THREADS says (by default one per
// core, unlike the desktop launcher, which picks one per started million pixels): set it to
// compare with a window, e.g. LP_NUM_THREADS=1 for a 340 x 470 one.
//
// Each reports the heap allocations per frame (every operator new of the process is counted).
// The renderer keeps GL at most one frame behind, so frames without a read-back are charged for
// the drawing too, one frame late.
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/LayerSnowFlake.h"
#include "storage/DataBlockUI.h"

#include "BenchData.h"

#include "engine/backends/HeadlessBackend.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Screen
{
    std::unique_ptr<engine::RenderBackend> backend;
    engine::HeadlessBackend::Mode mode = engine::HeadlessBackend::Mode::PreferGl;
    std::unique_ptr<engine::Renderer> renderer;
    engine::View* view = nullptr;
    SceneVexel* scene = nullptr;
};

// The playing screen drawn into a width x height target; the scene is made once and kept, the
// target is made again when the size or the kind of renderer changes.
Screen* screenAt(int width, int height,
                 engine::HeadlessBackend::Mode mode = engine::HeadlessBackend::Mode::PreferGl)
{
    static Screen* screen = nullptr;
    static bool failed = false;
    if (failed) {
        return nullptr;
    }
    if (screen == nullptr) {
        screen = new Screen();
        failed = !bench::useGameResourcesAndTempData();
    }
    if (!failed && (!screen->backend || screen->backend->getPixelWidth() != width ||
                    screen->backend->getPixelHeight() != height || screen->mode != mode)) {
        screen->renderer.reset();
        screen->backend.reset();
        screen->mode = mode;
        screen->backend = engine::HeadlessBackend::create(width, height, mode);
        failed = !screen->backend;
        if (!failed) {
            screen->renderer = std::make_unique<engine::Renderer>(*screen->backend);
            screen->renderer->install();
        }
    }
    if (!failed && screen->scene == nullptr) {
        failed = !engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist");
        engine::Director* director = engine::Director::getInstance();
        screen->view = engine::View::create(
            "bench", engine::Size(static_cast<float>(width), static_cast<float>(height)));
        screen->view->setDesignResolutionSize(1536, 2304, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(screen->view);
        engine::Scene* game = failed ? nullptr : SceneVexel::createScene();
        failed = game == nullptr;
        if (!failed) {
            director->runWithScene(game);
            screen->scene = static_cast<SceneVexel*>(game->getChildByTag(SceneVexel::kMainLayerTag));
        }
    }
    if (failed) {
        return nullptr;
    }
    screen->view->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    // Settles the start-up animations and the first uploads, off the clock.
    for (int i = 0; i < 120; ++i) {
        engine::Director::getInstance()->step(kDt);
    }
    return screen;
}

// The tray offers `dropped` and two Line2 blocks, and `dropped` is the one picked up: the two
// left over still fit after the wave, so the game goes on as it would in play (an empty tray is
// a game over, whose end-game popup would join the measured frames).
BlockUI* offerAndPick(ThreeBlockUI* tray, BlockType dropped)
{
    std::vector<DataBlockUI> offer;
    for (int slot = 0; slot < 3; ++slot) {
        const engine::Vec2 at = ThreeBlockUI::slotPosition(slot);
        offer.emplace_back(static_cast<int32_t>(slot == 0 ? dropped : BlockType::Line2), 2, slot, at.x, at.y,
                           0.0f);
    }
    std::vector<DataBlockUI*> records;
    for (DataBlockUI& record : offer) {
        records.push_back(&record);
    }
    tray->loadkStateAllBlocks(records);
    for (BlockUI* block : tray->getBlockList()) {
        if (block->getBlockType() == dropped) {
            return block;
        }
    }
    return tray->getBlockList().front();
}

// Rows 3 to 5 and columns 3 to 5 full, as a Square3 dropped at their crossing leaves them, and the
// wave of all six lines started.
void startWave(SceneVexel* scene)
{
    BoardUI* board = scene->getBoard();
    ThreeBlockUI* tray = scene->getTray();
    BlockUI* block = offerAndPick(tray, BlockType::Square3);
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

// Row 4 and column 4 full but for their crossing, and a Single dropped there: the wave of one row
// and one column (19 vanishing tiles).
void startCrossWave(SceneVexel* scene)
{
    BoardUI* board = scene->getBoard();
    ThreeBlockUI* tray = scene->getTray();
    BlockUI* block = offerAndPick(tray, BlockType::Single);
    constexpr int kLine = 4;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        const bool crossing = cell.x == kLine && cell.y == kLine;
        const bool inLines = cell.x == kLine || cell.y == kLine;
        if (inLines && !crossing && board->isAvailableAtIndex(i)) {
            board->ve1TileTaiViTri(i, engine::Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)),
                                   TileType::Blue);
            board->setAvailableAtIndex(i, false);
        }
    }
    block->getTileAtIndex(0)->setPosInBoardTemp(
        engine::Vec2(static_cast<float>(kLine), static_cast<float>(kLine)));
    scene->handleCalculatorScore(block);
    tray->koXaiBlockNayNua(block);
}

// The screen's own snow at its fullest (all 300 flakes made, which takes 60 s of play) and
// showing, and the popup overlay in place. Once per process, off the clock.
bool addSnowAndPopups(Screen* screen)
{
    static bool added = false;
    static bool failed = false;
    if (added || failed) {
        return !failed;
    }
    added = true;
    engine::Director* director = engine::Director::getInstance();
    LayerSnowFlake* snow = screen->scene->getSnowLayer();
    failed = snow == nullptr || !PopupManager::getInstance()->init();
    if (failed) {
        return false;
    }
    snow->setVisible(true);
    while (snow->getFlakeCount() < LayerSnowFlake::kMaxFlakes) {
        director->step(kDt);
    }
    // Some flakes have fallen out of sight and rest; a few seconds more mixes the two as play does.
    for (int i = 0; i < 300; ++i) {
        director->step(kDt);
    }
    return true;
}

// The pause popup, freshly made, shown in place of any on screen: its opening animation starts.
PopupInterface* openPausePopup()
{
    PopupPause* popup = PopupPause::create(engine::Size(975, 975));
    if (popup != nullptr) {
        PopupManager::getInstance()->showPopup(popup, PopupPriorityClearQueue);
    }
    return popup;
}

bool popupOpening(const PopupInterface* popup)
{
    const auto* standard = dynamic_cast<const PopupDefault*>(popup);
    return standard != nullptr && standard->getPopupNode()->getNumberOfRunningActions() > 0;
}

enum class Work
{
    Idle,
    IdleReadBack,
    Wave,
    WaveReadBack,
    Busiest,
    BusiestReadBack,
    Snow,
};

struct Setup
{
    engine::HeadlessBackend::Mode mode = engine::HeadlessBackend::Mode::PreferGl;
    bool stillPictures = true;
};

// The quads of the frame as the game draws it now, drawn again with every layer live.
void dumpQuads(const Screen& screen, const std::string& path, benchmark::State& state)
{
    engine::Director* director = engine::Director::getInstance();
    const bool pictures = screen.renderer->areStillPicturesEnabled();
    screen.renderer->setStillPicturesEnabled(false);
    screen.renderer->drawFrame(director->getRunningScene(), director->getNotificationNode());
    screen.renderer->setStillPicturesEnabled(pictures);
    if (!screen.renderer->writeLastFrameQuads(path)) {
        state.SkipWithError("the frame's quads could not be written");
    }
}

const char* dumpName(Work work)
{
    switch (work) {
    case Work::Idle:
    case Work::IdleReadBack:
        return "idle";
    case Work::Wave:
    case Work::WaveReadBack:
        return "wave";
    case Work::Busiest:
    case Work::BusiestReadBack:
        return "busiest";
    case Work::Snow:
        return "snow";
    }
    return "frame";
}

void frames(benchmark::State& state, Work work, const Setup& setup = Setup())
{
    Screen* screen = screenAt(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), setup.mode);
    if (screen == nullptr) {
        state.SkipWithError("the playing screen could not be made (atlas or headless renderer missing)");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    screen->renderer->setStillPicturesEnabled(setup.stillPictures);
    engine::Image frame;
    const bool idle = work == Work::Idle || work == Work::IdleReadBack || work == Work::Snow;
    const bool busiest = work == Work::Busiest || work == Work::BusiestReadBack;
    if (work == Work::Snow) {
        if (!addSnowAndPopups(screen)) {
            state.SkipWithError("the snow could not be made");
            return;
        }
        PopupManager::getInstance()->cancelAll(false);
    }
    const bool readBack =
        work == Work::IdleReadBack || work == Work::WaveReadBack || work == Work::BusiestReadBack;
    if (busiest && !addSnowAndPopups(screen)) {
        state.SkipWithError("the snow or the popup overlay could not be made");
        return;
    }
    PopupInterface* popup = nullptr;
    if (idle) {
        // An idle screen: the wave of an earlier run has ended and everything has settled.
        while (screen->scene->isClearing()) {
            director->step(kDt);
        }
    }
    uint64_t allocations = 0;
    for (auto _ : state) {
        if (!idle && !screen->scene->isClearing()) {
            // Off the clock and off the count: the drop that starts a wave is not a frame.
            state.PauseTiming();
            if (busiest) {
                startCrossWave(screen->scene);
            } else {
                startWave(screen->scene);
            }
            state.ResumeTiming();
        }
        if (busiest && !popupOpening(popup)) {
            // Likewise the tap that makes the popup: its opening frames are what is measured.
            state.PauseTiming();
            popup = openPausePopup();
            state.ResumeTiming();
        }
        const uint64_t before = bench::allocationCount();
        director->step(kDt);
        if (readBack && !screen->renderer->readFrame(frame)) {
            state.SkipWithError("the frame could not be read back");
            break;
        }
        allocations += bench::allocationCount() - before;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["quads"] = static_cast<double>(screen->renderer->getLastFrameStats().quads);
    state.counters["draws"] = static_cast<double>(screen->renderer->getLastFrameStats().drawCalls);
    state.counters["pictures"] =
        static_cast<double>(screen->renderer->getLastFrameStats().stillPicturesShown);
    state.SetLabel(screen->backend->getDescription());
    if (const char* dumpDir = std::getenv("VEXEL_QUAD_DUMP_DIR")) {
        const std::string name = std::string(dumpName(work)) + "_" + std::to_string(state.range(0)) + "x" +
                                 std::to_string(state.range(1));
        dumpQuads(*screen, std::string(dumpDir) + "/" + name + ".quads", state);
    }
    screen->renderer->setStillPicturesEnabled(true);
}

void BM_IdleFrame(benchmark::State& state)
{
    frames(state, Work::Idle);
}
BENCHMARK(BM_IdleFrame)->Args({768, 1152})->Args({1536, 2304})->Unit(benchmark::kMicrosecond);

void BM_IdleFrameReadBack(benchmark::State& state)
{
    frames(state, Work::IdleReadBack);
}
BENCHMARK(BM_IdleFrameReadBack)->Args({768, 1152})->Args({1536, 2304})->Unit(benchmark::kMicrosecond);

void BM_FrameWithClearingWave(benchmark::State& state)
{
    frames(state, Work::Wave);
}
BENCHMARK(BM_FrameWithClearingWave)->Args({768, 1152})->Args({1536, 2304})->Unit(benchmark::kMicrosecond);

void BM_FrameWithClearingWaveReadBack(benchmark::State& state)
{
    frames(state, Work::WaveReadBack);
}
BENCHMARK(BM_FrameWithClearingWaveReadBack)
    ->Args({768, 1152})
    ->Args({1536, 2304})
    ->Unit(benchmark::kMicrosecond);

void BM_BusiestFrame(benchmark::State& state)
{
    frames(state, Work::Busiest);
}
BENCHMARK(BM_BusiestFrame)->Args({768, 1152})->Args({1536, 2304})->Unit(benchmark::kMicrosecond);

void BM_BusiestFrameReadBack(benchmark::State& state)
{
    frames(state, Work::BusiestReadBack);
}
BENCHMARK(BM_BusiestFrameReadBack)->Args({768, 1152})->Args({1536, 2304})->Unit(benchmark::kMicrosecond);

void BM_SnowFrame(benchmark::State& state)
{
    frames(state, Work::Snow);
}
BENCHMARK(BM_SnowFrame)
    ->Args({340, 470})
    ->Args({768, 1152})
    ->Args({1536, 2304})
    ->Unit(benchmark::kMicrosecond);

void BM_SnowFrameLive(benchmark::State& state)
{
    frames(state, Work::Snow, Setup{engine::HeadlessBackend::Mode::PreferGl, false});
}
BENCHMARK(BM_SnowFrameLive)
    ->Args({340, 470})
    ->Args({768, 1152})
    ->Args({1536, 2304})
    ->Unit(benchmark::kMicrosecond);

void BM_SnowFrameSoftware(benchmark::State& state)
{
    frames(state, Work::Snow, Setup{engine::HeadlessBackend::Mode::Software, true});
}
BENCHMARK(BM_SnowFrameSoftware)
    ->Args({340, 470})
    ->Args({768, 1152})
    ->Args({1536, 2304})
    ->Unit(benchmark::kMicrosecond);

void BM_SnowFrameSoftwareLive(benchmark::State& state)
{
    frames(state, Work::Snow, Setup{engine::HeadlessBackend::Mode::Software, false});
}
BENCHMARK(BM_SnowFrameSoftwareLive)
    ->Args({340, 470})
    ->Args({768, 1152})
    ->Args({1536, 2304})
    ->Unit(benchmark::kMicrosecond);

} // namespace
