// One frame of a busy scene: 10,000 nodes, each moving back and forth forever and running a
// scheduled call every frame, stepped by 1/60 s. Reports the time per frame in milliseconds.
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/View.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kNodeCount = 10000;
constexpr float kFrameDt = 1.0f / 60.0f;

void BM_EngineStep(benchmark::State& state)
{
    using namespace engine;
    Director* director = Director::getInstance();
    View* view = View::create("bench", {1536, 2304});
    view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
    director->setOpenGLView(view);
    // Google Benchmark may call this more than once; each run starts from a fresh scene.
    Scene* scene = Scene::create();
    if (director->getRunningScene()) {
        director->replaceScene(scene);
    } else {
        director->runWithScene(scene);
    }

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
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        director->step(kFrameDt);
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    benchmark::DoNotOptimize(calls);
    state.counters["ms/frame"] = benchmark::Counter(totalMs / static_cast<double>(state.iterations()));
    state.counters["nodes"] = kNodeCount;
}

} // namespace

BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond);
