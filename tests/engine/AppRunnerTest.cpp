// The run loop, headless: launch, frames, focus changes, quit and the exit screenshot.
#include "RenderFixtures.h"

#include "engine/gfx/SdlHandles.h"
#include "engine/io/UserDefault.h"
#include "engine/run/AppRunner.h"
#include "engine/run/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib> // Required for: setenv(), unsetenv()
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine::test {
namespace {

void runRedScene()
{
    // While the loop's GL driver is up (see keepLoadedLibrariesResident).
    keepLoadedLibrariesResident();
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    Director::getInstance()->runWithScene(scene);
}

RunOptions headlessOptions(int width, int height)
{
    RunOptions options;
    options.headless = true;
    options.windowWidth = width;
    options.windowHeight = height;
    return options;
}

// Sets or clears environment variables for one scope and puts the old values back after it.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            _saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) {
                setenv(name, value, 1);
            } else {
                unsetenv(name);
            }
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, old] : _saved) {
            if (old) {
                setenv(name.c_str(), old->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

void pushWindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

TEST(AppRunner, HeadlessRunDrawsItsFramesAndWritesTheScreenshot)
{
    TempDataDir data;
    RunOptions options = headlessOptions(300, 300); // wider than the design: bars left and right
    options.maxFrames = 5;
    options.screenshotPath = data.file("last.png");
    options.onLaunch = runRedScene;
    int frames = 0;
    options.afterFrame = [&frames] { ++frames; };
    bool quit = false;
    options.onQuit = [&quit] { quit = true; };

    EXPECT_EQ(runApp(options), 0);
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(quit);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 5u);

    sdl::SurfacePtr png(IMG_Load(options.screenshotPath.c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 300);
    EXPECT_EQ(png->h, 300);
    EXPECT_EQ(png->format->Amask, 0u);
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
    auto at = [&](int x, int y) {
        const uint8_t* p = pixels + rgba->pitch * y + x * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    };
    EXPECT_TRUE(colorNear(at(150, 150), kRed, 0));
    EXPECT_TRUE(colorNear(at(10, 150), kBlack, 0));
}

// What bench/raw_frame replays: the target, the clear and every quad of the last frame.
TEST(AppRunner, QuadDumpDescribesTheLastFrame)
{
    TempDataDir data;
    RunOptions options = headlessOptions(64, 96);
    options.maxFrames = 2;
    options.quadDumpPath = data.file("quads.txt");
    options.onLaunch = [] {
        runRedScene();
        LayerColor* corner = LayerColor::create(Color4B(0, 0, 255, 128), 768, 1152);
        Director::getInstance()->getRunningScene()->addChild(corner);
    };
    EXPECT_EQ(runApp(options), 0);

    std::ifstream file(options.quadDumpPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // The red background became the clear; the half-blue quarter is the one quad.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "vexel-quads 1");
    EXPECT_EQ(lines[1], "size 64 96");
    EXPECT_EQ(lines[2], "clear 255 0 0");
    EXPECT_EQ(lines[3].rfind("quad 0 1 ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" 0 0 255 128"), std::string::npos) << lines[3];
}

TEST(AppRunner, FocusPausesAndFlushesAndQuitEndsNormally)
{
    TempDataDir data;
    RunOptions options = headlessOptions(64, 96);
    std::vector<std::string> calls;
    options.onLaunch = [] {
        runRedScene();
        UserDefault::getInstance()->setIntegerForKey("k", 7);
    };
    options.onEnterBackground = [&calls] {
        calls.push_back(Director::getInstance()->isPaused() ? "background, paused" : "background");
    };
    options.onEnterForeground = [&calls] { calls.push_back("foreground"); };
    options.onQuit = [&calls] { calls.push_back("quit"); };
    int frame = 0;
    options.afterFrame = [&frame] {
        ++frame;
        if (frame == 1) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        } else if (frame == 2) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        } else if (frame == 3) {
            pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        }
    };

    EXPECT_EQ(runApp(options), 0);
    const std::vector<std::string> expected = {"background, paused", "foreground", "quit"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    // Flushed when the focus went: the settings are on disk.
    EXPECT_FALSE(UserDefault::getInstance()->hasUnsavedChanges());
}

TEST(AppRunner, DirectorEndStopsTheLoop)
{
    TempDataDir data;
    RunOptions options = headlessOptions(32, 48);
    options.onLaunch = runRedScene;
    int frames = 0;
    options.afterFrame = [&frames] {
        if (++frames == 3) {
            Director::getInstance()->end();
        }
    };
    EXPECT_EQ(runApp(options), 0);
    EXPECT_EQ(frames, 3);
}

// Run without a launch callback, the loop launches the application object; one that does not
// launch ends the run at once, with a failure code, instead of showing frames of nothing.
TEST(AppRunner, AnApplicationThatDoesNotLaunchEndsTheRunWithAFailureCode)
{
    class RefusingApplication : public Application
    {
    public:
        bool applicationDidFinishLaunching() override { return false; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    TempDataDir data;
    RefusingApplication app;
    RunOptions options = headlessOptions(32, 48);
    options.maxFrames = 2;
    int frames = 0;
    options.afterFrame = [&frames] { ++frames; };
    LogCapture log;
    EXPECT_EQ(runApp(options), 1);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(log.contains("app", "did not launch"));
}

// A run whose settings cannot be saved at the end says so in its exit code: the launcher's caller
// (a script, a desktop session) must not take a lost save for success.
TEST(AppRunner, ASaveThatFailsAtExitEndsWithAFailureCode)
{
    TempDataDir data;
    RunOptions options = headlessOptions(32, 48);
    options.maxFrames = 2;
    options.onLaunch = runRedScene;
    const std::string folder = data.path().substr(0, data.path().size() - 1);
    bool broken = false;
    options.afterFrame = [&folder, &broken] {
        if (broken) {
            return;
        }
        broken = true;
        UserDefault::getInstance()->setIntegerForKey("unsaved", 1);
        // The writable directory is now a plain file: nothing can be written below it.
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
    };
    EXPECT_EQ(runApp(options), 1);
    std::error_code ignored;
    std::filesystem::remove(folder, ignored);
}

// Without a display SDL falls back to its offscreen driver, where a "window" opens that nobody
// sees and the run never ends: the loop refuses it as it refuses no display at all, in one line
// that says what to do instead, and launches nothing.
TEST(AppRunner, AWindowWithoutADisplayIsRefusedInOneLine)
{
    const char* const drivers[] = {
        "x11,offscreen", // what SDL tries by itself without a display, shortened
        "offscreen", // named by the user
        "x11", // nothing to fall back to
    };
    for (const char* driver : drivers) {
        SCOPED_TRACE(driver);
        const ScopedEnvironment noDisplay{
            {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", driver}};
        LogCapture logs(log::Level::Info);
        RunOptions options;
        options.windowWidth = 64;
        options.windowHeight = 96;
        options.maxFrames = 2;
        options.noWindowAdvice = "try --headless";
        bool launched = false;
        options.onLaunch = [&launched] { launched = true; };
        EXPECT_EQ(runApp(options), 1);
        EXPECT_FALSE(launched);
        const std::vector<std::string> lines = logs.messages(log::Level::Warning);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind("cannot open a window: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("; try --headless"), std::string::npos) << lines[0];
    }
}

TEST(AppRunner, RefusesAnImpossibleTarget)
{
    RunOptions options;
    options.headless = true;
    options.windowWidth = 0;
    bool launched = false;
    options.onLaunch = [&launched] { launched = true; };
    EXPECT_EQ(runApp(options), 1);
    EXPECT_FALSE(launched);
}

} // namespace
} // namespace engine::test
