// The director's step without drawing (no renderer is installed):
//
//   BM_EngineStep           10,000 nodes, each moving back and forth forever and running a
//                           scheduled call every frame, stepped by 1/60 s; time per frame in ms
//   BM_StepOfStaticNodes    100 plain nodes, nothing scheduled or moving: the fixed cost of a step
//
// The drawn idle frame of the playing screen is BM_IdleFrame in gameplay_frame.cpp. Both report
// the heap allocations per frame: a steady frame should make none, and a regression there (a
// temporary string, a vector copy) shows up as a non-zero count.
//
// The busy scene is built once and kept for every run Google Benchmark makes of BM_EngineStep.
// Building a fresh one per run (as this file once did) made each run's 60,000 objects land in
// the heap among the previous run's, freed only after the new ones were made; by the third run
// the nodes, actions and timers were scattered enough to make a frame 2 to 7 times slower than
// the same scene built once, so the figure measured the allocator's history, not the step.
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kNodeCount = 10000;
constexpr float kFrameDt = 1.0f / 60.0f;

void setUpView(engine::Director* director)
{
    engine::View* view = engine::View::create("bench", {1536, 2304});
    view->setDesignResolutionSize(1536, 2304, engine::ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
}

// Google Benchmark may call a benchmark more than once; each run starts from a fresh scene.
engine::Scene* runFreshScene(engine::Director* director)
{
    engine::Scene* scene = engine::Scene::create();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }
    return scene;
}

void reportAllocationsPerFrame(benchmark::State& state, uint64_t allocations)
{
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

long gCalls = 0;
engine::Scene* gBusy = nullptr;

// The scene of 10,000 busy nodes, made on the first call and running from then on.
void runBusyScene(engine::Director* director)
{
    using namespace engine;
    Scene*& busy = gBusy;
    if (busy != nullptr) {
        if (director->getRunningScene() != busy) {
            director->replaceScene(busy);
            director->step(kFrameDt);
        }
        return;
    }
    busy = runFreshScene(director);
    busy->retain();
    for (int i = 0; i < kNodeCount; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 100) * 15.0f, static_cast<float>(i / 100) * 23.0f);
        busy->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
        node->schedule([](float) { ++gCalls; }, 0.0f, "tick");
    }
    director->step(kFrameDt); // settles the autorelease pool
}

void BM_EngineStep(benchmark::State& state)
{
    using namespace engine;
    Director* director = Director::getInstance();
    if (!director->getOpenGLView()) {
        setUpView(director);
    }
    runBusyScene(director);

    double totalMs = 0.0;
    const uint64_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->step(kFrameDt);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const uint64_t allocations = bench::allocationCount() - allocationsBefore;
    benchmark::DoNotOptimize(gCalls);
    state.counters["ms/frame"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
    reportAllocationsPerFrame(state, allocations);
    state.counters["nodes"] = kNodeCount;
}

// A step in which nothing is scheduled and nothing moves, with nothing drawn: a scene of plain
// nodes. What is left is the director's own work per frame.
void BM_StepOfStaticNodes(benchmark::State& state)
{
    using namespace engine;
    Director* director = Director::getInstance();
    if (gBusy != nullptr) {
        // Its paused actions and timers would otherwise still be walked by every step.
        gBusy->removeAllChildren();
        gBusy->release();
        gBusy = nullptr;
    }
    if (!director->getOpenGLView()) {
        setUpView(director);
    }
    Scene* scene = runFreshScene(director);
    for (int i = 0; i < 100; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i) * 15.0f, 0.0f);
        scene->addChild(node);
    }
    director->step(kFrameDt); // releases the replaced scene and settles the autorelease pool
    director->step(kFrameDt);

    const uint64_t allocationsBefore = bench::allocationCount();
    for (auto _ : state) {
        director->step(kFrameDt);
    }
    const uint64_t allocations = bench::allocationCount() - allocationsBefore;
    reportAllocationsPerFrame(state, allocations);
}

} // namespace

BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepOfStaticNodes);
