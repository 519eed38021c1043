// Drawing cost of the frame renderer, headless at 768 x 1152 on the offscreen GL renderer:
//
//   BM_EngineSprites      2,000 atlas sprites in a scene graph (20 moving groups of 100), drawn
//                         by Director::step: visit, transforms, queue, one batched call
//   BM_DirectGeometry     the same 2,000 quads (corners and texels), precomputed, in one
//                         SDL_RenderGeometry call
//   BM_EngineToDirect     both in one run, interleaved, with their wall and main-thread CPU ratios,
//                         the CPU cost per sprite, and differing_bytes: how many bytes of the two
//                         frames differ (0: the same pixels)
//   BM_IdleFrameAllocations  operator new calls during frames of a static scene (target 0)
//
// Every iteration waits for the GPU (a one-pixel read-back), so both sides pay for the pixels
// they draw, not just for queuing them.
#include "engine/backends/HeadlessBackend.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "support/CountingAllocator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

constexpr int kWidth = 768;
constexpr int kHeight = 1152;
constexpr int kGroups = 20;
constexpr int kPerGroup = 100;
constexpr float kFrame = 1.0f / 60.0f;

const char* const kTiles[] = {"tile_blue.png",   "tile_green.png",  "tile_red.png",    "tile_orange.png",
                              "tile_green2.png", "tile_yellow.png", "tile_green3.png", "tile_blue2.png"};

// One headless renderer, view and atlas for the whole program.
struct Stage
{
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Renderer> renderer;
    bool atlas = false;

    static Stage& get()
    {
        static Stage stage;
        return stage;
    }

    Stage()
    {
        FileUtils::getInstance()->setResourceRoot(VEXEL_BENCH_RESOURCE_DIR);
        backend = HeadlessBackend::create(kWidth, kHeight);
        if (!backend) {
            return;
        }
        renderer = std::make_unique<Renderer>(*backend);
        renderer->install();
        View* view = View::create("bench", Size(kWidth, kHeight));
        view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
        Director::getInstance()->setOpenGLView(view);
        atlas = SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist");
    }

    bool ready(benchmark::State& state) const
    {
        if (!renderer || !atlas) {
            state.SkipWithError("no headless renderer or no GameUI.plist (build vexel_assets)");
            return false;
        }
        return true;
    }

    // Waits until the GPU has drawn everything queued.
    void finish() const
    {
        uint8_t pixel[4];
        SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer->getSdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, pixel, 4);
        benchmark::DoNotOptimize(pixel);
    }
};

// 2,000 turned tiles of 60 x 60 pixels in 20 groups, all within the target (a quad past its edge
// would put the direct call on Mesa's costlier clipping path, which the engine avoids); groups move
// every frame so that every transform is recomputed.
struct SpriteField
{
    RefPtr<Scene> scene;
    std::vector<Node*> groups;

    SpriteField()
    {
        scene = Scene::create();
        for (int g = 0; g < kGroups; ++g) {
            Node* group = Node::create();
            group->setPosition(90.0f + 60.0f * static_cast<float>(g), 100.0f);
            scene->addChild(group);
            groups.push_back(group);
            for (int i = 0; i < kPerGroup; ++i) {
                Sprite* tile = Sprite::createWithSpriteFrameName(kTiles[(g + i) % 8]);
                tile->setScale(120.0f / tile->getContentSize().width);
                tile->setPosition(static_cast<float>((i * 37) % 200), 20.0f * static_cast<float>(i));
                tile->setRotation(static_cast<float>((i * 13) % 90));
                group->addChild(tile);
            }
        }
        Director::getInstance()->runWithScene(scene.get());
    }

    void move(int frame)
    {
        for (size_t g = 0; g < groups.size(); ++g) {
            groups[g]->setPositionY(100.0f + static_cast<float>((frame + static_cast<int>(g)) % 50));
        }
    }
};

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

SpriteField& field()
{
    static SpriteField instance;
    return instance;
}

// The quads the engine draws for the field at its first frame: the same turned corners in target
// pixels and the same texels, computed once from the nodes and drawn directly, so that the two
// sides differ only in the engine's work.
struct DirectQuads
{
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;

    DirectQuads()
    {
        SDL_Renderer* sdl = Stage::get().renderer->getSdlRenderer();
        // The view shows its design area over the whole target (the same aspect).
        const float designToTarget = static_cast<float>(kWidth) / 1536.0f;
        const AffineTransform worldToTarget{designToTarget,  0.0f, 0.0f,
                                            -designToTarget, 0.0f, static_cast<float>(kHeight)};
        const SDL_Color white{255, 255, 255, 255};
        field().move(0);
        for (const Node* group : field().groups) {
            for (Node* child : group->getChildren()) {
                const auto* tile = static_cast<const Sprite*>(child);
                const SpriteFrame* frame = tile->getSpriteFrame();
                texture = frame->getTexture()->getSdlTexture(sdl);
                const AffineTransform toTarget = worldToTarget * tile->getNodeToWorldTransform();
                const Vec2 origin = frame->getTrimOrigin();
                const float w = frame->getRect().size.width;
                const float h = frame->getRect().size.height;
                const Vec2 corners[4] = {
                    origin, {origin.x + w, origin.y}, {origin.x + w, origin.y + h}, {origin.x, origin.y + h}};
                const Vec2 texels[4] = {frame->textureCoordinate(0.0f, h), frame->textureCoordinate(w, h),
                                        frame->textureCoordinate(w, 0.0f),
                                        frame->textureCoordinate(0.0f, 0.0f)};
                const int first = static_cast<int>(vertices.size());
                for (int i = 0; i < 4; ++i) {
                    const Vec2 p = toTarget.apply(corners[i]);
                    vertices.push_back({{p.x, p.y}, white, {texels[i].x, texels[i].y}});
                }
                for (const int corner : {0, 1, 2, 2, 3, 0}) {
                    indices.push_back(first + corner);
                }
            }
        }
    }

    void draw() const
    {
        SDL_Renderer* sdl = Stage::get().renderer->getSdlRenderer();
        Stage::get().backend->beginFrame();
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
};

DirectQuads& direct()
{
    static DirectQuads instance;
    return instance;
}

// Bytes that differ between the engine's first frame of the field and the direct draw of its
// quads: 0 when the comparison is of the same pixels.
size_t differingBytes()
{
    static const size_t count = [] {
        Stage& stage = Stage::get();
        field().move(0);
        Director::getInstance()->step(kFrame);
        Image engineFrame;
        const bool engineRead = stage.backend->readPixels(engineFrame);
        direct().draw();
        Image directFrame;
        if (!engineRead || !stage.backend->readPixels(directFrame) ||
            engineFrame.getDataLen() != directFrame.getDataLen()) {
            return SIZE_MAX;
        }
        size_t differing = 0;
        for (size_t i = 0; i < engineFrame.getDataLen(); ++i) {
            differing += engineFrame.getData()[i] != directFrame.getData()[i] ? 1u : 0u;
        }
        return differing;
    }();
    return count;
}

void BM_EngineSprites(benchmark::State& state)
{
    Stage& stage = Stage::get();
    if (!stage.ready(state)) {
        return;
    }
    SpriteField& sprites = field();
    int frame = 0;
    for (auto _ : state) {
        sprites.move(frame++);
        Director::getInstance()->step(kFrame);
        stage.finish();
    }
    state.counters["quads"] = static_cast<double>(stage.renderer->getLastFrameStats().quads);
    state.counters["draw_calls"] = static_cast<double>(stage.renderer->getLastFrameStats().drawCalls);
    state.SetLabel(stage.backend->getDescription());
}
BENCHMARK(BM_EngineSprites)->Unit(benchmark::kMillisecond);

void BM_DirectGeometry(benchmark::State& state)
{
    Stage& stage = Stage::get();
    if (!stage.ready(state)) {
        return;
    }
    const DirectQuads& quads = direct();
    for (auto _ : state) {
        quads.draw();
        stage.finish();
    }
    state.SetLabel(stage.backend->getDescription());
}
BENCHMARK(BM_DirectGeometry)->Unit(benchmark::kMillisecond);

// Both sides in one run, interleaved so that clock and thermal drift hit them alike.
void BM_EngineToDirect(benchmark::State& state)
{
    Stage& stage = Stage::get();
    if (!stage.ready(state)) {
        return;
    }
    SpriteField& sprites = field();
    const DirectQuads& quads = direct();
    state.counters["differing_bytes"] = static_cast<double>(differingBytes());
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{};
    Clock::duration directTime{};
    double engineCpu = 0.0;
    double directCpu = 0.0;
    int frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        sprites.move(frame++);
        Director::getInstance()->step(kFrame);
        stage.finish();
        const auto middle = Clock::now();
        const double cpuMiddle = threadCpuMs();
        quads.draw();
        stage.finish();
        const auto end = Clock::now();
        engineTime += middle - start;
        directTime += end - middle;
        engineCpu += cpuMiddle - cpuStart;
        directCpu += threadCpuMs() - cpuMiddle;
    }
    const double frames = static_cast<double>(state.iterations());
    const double engineMs = std::chrono::duration<double, std::milli>(engineTime).count() / frames;
    const double directMs = std::chrono::duration<double, std::milli>(directTime).count() / frames;
    state.counters["engine_ms"] = engineMs;
    state.counters["direct_ms"] = directMs;
    state.counters["ratio"] = directMs > 0.0 ? engineMs / directMs : 0.0;
    // The main thread's share: what the engine adds on the CPU, GL's worker threads left out.
    state.counters["engine_cpu_ms"] = engineCpu / frames;
    state.counters["direct_cpu_ms"] = directCpu / frames;
    state.counters["cpu_ratio"] = directCpu > 0.0 ? engineCpu / directCpu : 0.0;
    state.counters["engine_ns_per_sprite"] = engineCpu / frames * 1e6 / (kGroups * kPerGroup);
    state.counters["direct_ns_per_sprite"] = directCpu / frames * 1e6 / (kGroups * kPerGroup);
}
BENCHMARK(BM_EngineToDirect)->Unit(benchmark::kMillisecond);

// A static scene (sprites, a nine-slice panel, both label kinds, a colour layer): after the
// first frames have sized every buffer, a frame allocates nothing.
void BM_IdleFrameAllocations(benchmark::State& state)
{
    Stage& stage = Stage::get();
    if (!stage.ready(state)) {
        return;
    }
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(30, 30, 40, 255)));
    for (int i = 0; i < 200; ++i) {
        Sprite* tile = Sprite::createWithSpriteFrameName(kTiles[i % 8]);
        tile->setPosition(100.0f + static_cast<float>(i % 10) * 130.0f,
                          300.0f + static_cast<float>(i / 10) * 90.0f);
        scene->addChild(tile);
    }
    if (Scale9Sprite* panel =
            Scale9Sprite::createWithSpriteFrameName("btn_layout.png", Rect(60, 60, 45, 45))) {
        panel->setPreferredSize(Size(800, 400));
        panel->setPosition(768, 1152);
        scene->addChild(panel);
    }
    if (Label* title = Label::createWithTTF("VEXEL", "Font/Digitalt.ttf", 150)) {
        title->setPosition(768, 2000);
        scene->addChild(title);
    }
    if (Label* score = Label::createWithBMFont("Font/raleway_55.fnt", "1234567890")) {
        score->setPosition(768, 1800);
        scene->addChild(score);
    }
    Director::getInstance()->replaceScene(scene);
    for (int i = 0; i < 5; ++i) {
        Director::getInstance()->step(kFrame);
    }
    stage.finish();

    uint64_t stepAllocations = 0;
    uint64_t drawAllocations = 0;
    for (auto _ : state) {
        const uint64_t before = bench::allocationCount();
        stage.renderer->drawFrame(Director::getInstance()->getRunningScene(), nullptr);
        const uint64_t drawn = bench::allocationCount();
        Director::getInstance()->step(kFrame);
        const uint64_t stepped = bench::allocationCount();
        drawAllocations += drawn - before;
        stepAllocations += stepped - drawn;
        stage.finish();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_allocs_per_frame"] = static_cast<double>(drawAllocations) / frames;
    state.counters["step_allocs_per_frame"] = static_cast<double>(stepAllocations) / frames;
}
BENCHMARK(BM_IdleFrameAllocations)->Unit(benchmark::kMillisecond);

} // namespace
