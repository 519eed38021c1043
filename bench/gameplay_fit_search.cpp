// The fit search that decides a game over, on its worst case: a board where nothing on offer fits
// (three blocks, every probe of every block fails), against a plain 100-bit mask search over the
// same shapes. The scene's search walks the real nodes (tile bounding boxes, node-to-world
// transforms), as the drop test does; the masks show what the same answer costs as bits.
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataBlockUI.h"

#include "BenchData.h"

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <benchmark/benchmark.h>

#include <bitset>
#include <memory>

namespace {

using Mask = std::bitset<BoardGrid::kCellCount>;

struct Offer
{
    BlockType type;
    float angle;
};
// Three shapes that need two free neighbours at least.
const Offer kOffer[] = {{BlockType::Square3, 0}, {BlockType::Line5, 90}, {BlockType::Corner5, 180}};

// Every other cell taken, like a chessboard: no two free cells touch, so every probe fails.
Mask chessboard()
{
    Mask occupied;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        occupied.set(static_cast<size_t>(i), (cell.x + cell.y) % 2 == 0);
    }
    return occupied;
}

// A headless director with the game scene on a chessboard and the three blocks on offer.
SceneVexel* makeScene()
{
    static SceneVexel* scene = nullptr;
    if (scene != nullptr) {
        return scene;
    }
    if (!bench::useGameResourcesAndTempData()) {
        return nullptr;
    }
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist")) {
        return nullptr;
    }
    engine::View* view = engine::View::create("bench", engine::Size(1536, 2304));
    view->setDesignResolutionSize(1536, 2304, engine::ResolutionPolicy::ShowAll);
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(view);
    director->runWithScene(engine::Scene::create());
    director->step(1.0f / 60.0f);
    scene = SceneVexel::create();
    if (scene == nullptr) {
        return nullptr;
    }
    director->getRunningScene()->addChild(scene);
    for (int i = 0; i < 120; ++i) {
        director->step(1.0f / 60.0f);
    }
    std::vector<std::unique_ptr<DataBlockUI>> records;
    std::vector<DataBlockUI*> view2;
    for (int slot = 0; slot < 3; ++slot) {
        const engine::Vec2 home = ThreeBlockUI::slotPosition(slot);
        records.push_back(std::make_unique<DataBlockUI>(static_cast<int32_t>(kOffer[slot].type), 1, 0, home.x,
                                                        home.y, kOffer[slot].angle));
        view2.push_back(records.back().get());
    }
    scene->getTray()->loadkStateAllBlocks(view2);
    const Mask occupied = chessboard();
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        scene->getBoard()->setAvailableAtIndex(i, !occupied.test(static_cast<size_t>(i)));
    }
    return scene;
}

void BM_IsPlayNextNothingFits(benchmark::State& state)
{
    SceneVexel* scene = makeScene();
    if (scene == nullptr) {
        state.SkipWithError("the game scene could not be made (is the atlas built?)");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene->isPlayNext(false));
    }
    state.SetLabel("3 blocks x 100 probes");
}
BENCHMARK(BM_IsPlayNextNothingFits);

// The cells `offer` covers with its origin at cell `index`, into `placement`; false when a cell
// falls off the board (`placement` is then incomplete).
bool placementAt(const Offer& offer, int index, Mask& placement)
{
    for (const BoardCell& cell :
         ShapeTable::cellsCovered(offer.type, offer.angle, BoardGrid::cellOf(index))) {
        if (!BoardGrid::isInside(cell)) {
            return false;
        }
        placement.set(static_cast<size_t>(BoardGrid::indexOf(cell)));
    }
    return true;
}

bool maskSearch(const Mask& occupied)
{
    for (const Offer& offer : kOffer) {
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            Mask placement;
            if (placementAt(offer, i, placement) && (placement & occupied).none()) {
                return true;
            }
        }
    }
    return false;
}

void BM_MaskSearchNothingFits(benchmark::State& state)
{
    const Mask occupied = chessboard();
    for (auto _ : state) {
        benchmark::DoNotOptimize(maskSearch(occupied));
    }
    state.SetLabel("placements built per call");
}
BENCHMARK(BM_MaskSearchNothingFits);

void BM_MaskSearchPrecomputedNothingFits(benchmark::State& state)
{
    std::vector<Mask> placements;
    for (const Offer& offer : kOffer) {
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            Mask placement;
            if (placementAt(offer, i, placement)) {
                placements.push_back(placement);
            }
        }
    }
    const Mask occupied = chessboard();
    for (auto _ : state) {
        bool fits = false;
        for (const Mask& placement : placements) {
            if ((placement & occupied).none()) {
                fits = true;
                break;
            }
        }
        benchmark::DoNotOptimize(fits);
    }
    state.SetLabel("placements made once");
}
BENCHMARK(BM_MaskSearchPrecomputedNothingFits);

} // namespace
