// One frame of a busy scene: 10,000 nodes, each moving back and forth forever and running a
// scheduled call every frame, stepped by 1/60 s. Reports the time per frame in milliseconds.
// Both benchmarks also report the heap allocations per frame: a steady frame should make none,
// and a regression there (a temporary string, a vector copy) shows up as a non-zero count.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/View.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_allocations{0};

} // namespace

// Every other form of new (arrays, nothrow) ends up here; aligned ones are not used by the engine.
// Kept out of line: inlined into this file's own new/delete pairs, GCC would take the malloc/free
// inside for a mismatch with new/delete.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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

void BM_EngineStep(benchmark::State& state)
{
    using namespace engine;
    Director* director = Director::getInstance();
    setUpView(director);
    Scene* scene = runFreshScene(director);

    long calls = 0;
    for (int i = 0; i < kNodeCount; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 100) * 15.0f, static_cast<float>(i / 100) * 23.0f);
        scene->addChild(node);
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0})})));
        node->schedule([&calls](float) { ++calls; }, 0.0f, "tick");
    }
    director->step(kFrameDt); // settles the autorelease pool

    double totalMs = 0.0;
    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->step(kFrameDt);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    const uint64_t allocations = g_allocations.load() - allocationsBefore;
    // Stops the actions and scheduled calls, which would otherwise keep the nodes alive and
    // (paused) in the way of the next run.
    scene->removeAllChildren();
    benchmark::DoNotOptimize(calls);
    state.counters["ms/frame"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
    reportAllocationsPerFrame(state, allocations);
    state.counters["nodes"] = kNodeCount;
}

// A frame in which nothing is scheduled and nothing moves: a scene of plain nodes, the idle state
// of a menu waiting for a touch.
void BM_IdleFrame(benchmark::State& state)
{
    using namespace engine;
    Director* director = Director::getInstance();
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

    const uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        director->step(kFrameDt);
    }
    const uint64_t allocations = g_allocations.load() - allocationsBefore;
    reportAllocationsPerFrame(state, allocations);
}

} // namespace

BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleFrame);
