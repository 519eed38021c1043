// The window's place: which remembered places still lie on a display, and, in a real window
// (skipped without a display), F11's full screen and its way back, and a window opening where an
// earlier run left it, full screen too, or centred when that place is on no display now.
#include "engine/backends/WindowGeometry.h"
#include "engine/run/AppRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"
#include "support/WindowDisplay.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

std::string describe(const WindowGeometry& g)
{
    return std::to_string(g.x) + "," + std::to_string(g.y) + " " + std::to_string(g.width) + "x" +
           std::to_string(g.height) + (g.fullScreen ? " full screen" : "");
}

TEST(WindowGeometry, LiesOnADisplayOnlyWhollyInsideOne)
{
    // Two displays side by side, the second lower and smaller.
    const std::vector<SDL_Rect> displays = {{0, 0, 1920, 1080}, {1920, 200, 1280, 800}};
    const struct
    {
        WindowGeometry geometry;
        bool fits;
    } cases[] = {
        {{100, 50, 768, 900, false}, true},    {{0, 0, 1920, 1080, false}, true}, // edge to edge
        {{1200, 50, 768, 900, false}, false}, // across the right edge of the first
        {{2000, 300, 600, 600, false}, true}, // on the second
        {{2000, 100, 600, 600, false}, false}, // above the second, right of the first
        {{-400, 50, 300, 300, false}, false}, // left of everything
        {{100, 50, 768, 1152, false}, false}, // taller than the display
        {{100, 50, 0, 400, false}, false},     {{INT_MAX - 10, 0, 100, 100, false}, false}, // no wrap round
        {{100, 50, 768, 900, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.geometry));
        EXPECT_EQ(c.geometry.fitsOneOf(displays), c.fits);
    }
    EXPECT_FALSE(WindowGeometry({0, 0, 100, 100, false}).fitsOneOf({}));
}

void runRedScene()
{
    keepLoadedLibrariesResident();
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    if (Director::getInstance()->getRunningScene() != nullptr) {
        Director::getInstance()->replaceScene(scene); // the run before this one's
    } else {
        Director::getInstance()->runWithScene(scene);
    }
}

// Ends the run as closing the window does (Director::end() would end every later run too).
void pushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void pushF11()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_F11;
    event.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&event);
}

Size frameSize()
{
    return Director::getInstance()->getOpenGLView()->getFrameSize();
}

// The size of the display the window is on, in pixels (X11 has no HiDPI scaling of its own);
// while a window is open.
Size displaySize()
{
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(0, &bounds);
    return Size(static_cast<float>(bounds.w), static_cast<float>(bounds.h));
}

class WindowPlace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!windowDisplayAvailable()) {
            GTEST_SKIP() << "no display to open a window on";
        }
    }

    // A red 300 x 400 window; `frame` is called after every frame until it returns true (or 10 s of
    // frames pass, a failure). Returns where the window said it was at the end.
    std::optional<WindowGeometry> runWindow(const std::optional<WindowGeometry>& remembered,
                                            const std::function<bool(int)>& frame)
    {
        RunOptions options;
        options.windowWidth = 300;
        options.windowHeight = 400;
        options.rememberedWindow = remembered;
        options.onLaunch = runRedScene;
        std::optional<WindowGeometry> last;
        options.onWindowGeometry = [&last](const WindowGeometry& geometry) { last = geometry; };
        int frames = 0;
        bool done = false;
        options.afterFrame = [&frames, &frame, &done] {
            ++frames;
            if (done) {
                return;
            }
            done = frame(frames);
            if (!done && frames == 600) {
                ADD_FAILURE() << "the window never got there";
                done = true;
            }
            if (done) {
                pushQuit();
            }
        };
        EXPECT_EQ(runApp(options), 0);
        return last;
    }

    TempDataDir _data;
};

TEST_F(WindowPlace, F11FillsTheDisplayLetterboxedAndGivesTheWindowBackAtItsSize)
{
    enum class Phase
    {
        Windowed,
        GoingFull,
        GoingBack,
    } phase = Phase::Windowed;
    Size windowed;
    Size display;
    float fullScale = 0.0f;
    const auto last = runWindow(std::nullopt, [&](int frames) {
        switch (phase) {
        case Phase::Windowed:
            if (frames >= 3) {
                windowed = frameSize();
                display = displaySize();
                pushF11();
                phase = Phase::GoingFull;
            }
            return false;
        case Phase::GoingFull:
            if (frameSize() == display) {
                fullScale = Director::getInstance()->getOpenGLView()->getScaleX();
                pushF11();
                phase = Phase::GoingBack;
            }
            return false;
        case Phase::GoingBack:
            return (frameSize() == windowed);
        }
        return false;
    });
    EXPECT_EQ(phase, Phase::GoingBack);
    EXPECT_TRUE((windowed == Size(300, 400)));
    // The design area fills the display's height or width, as after any resize.
    EXPECT_FLOAT_EQ(fullScale, std::min(display.width / 1536.0f, display.height / 2304.0f));
    ASSERT_TRUE(last.has_value());
    EXPECT_FALSE(last->fullScreen);
    EXPECT_EQ(last->width, 300);
    EXPECT_EQ(last->height, 400);
}

TEST_F(WindowPlace, AWindowOpensWhereItWasLeftFullScreenTooAndCentredWhenThatIsOnNoDisplay)
{
    const WindowGeometry left{40, 30, 320, 360, false};
    const auto again = runWindow(left, [](int frames) { return frames >= 10; });
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, left) << describe(*again);

    // Full screen as it was left; its place and size are where it goes back to.
    const WindowGeometry full{40, 30, 320, 360, true};
    const auto fullAgain =
        runWindow(full, [](int frames) { return frames >= 3 && (frameSize() == displaySize()); });
    ASSERT_TRUE(fullAgain.has_value());
    EXPECT_EQ(*fullAgain, full) << describe(*fullAgain);

    // The display that held it is gone: centred at the size asked for.
    LogCapture logs(log::Level::Info);
    const WindowGeometry gone{5000, 30, 320, 360, false};
    const auto centred = runWindow(gone, [](int frames) { return frames >= 10; });
    ASSERT_TRUE(centred.has_value());
    EXPECT_TRUE(logs.contains("render", "is on no display now: centred"));
    EXPECT_EQ(centred->width, 300);
    EXPECT_EQ(centred->height, 400);
    EXPECT_LT(centred->x, 5000);
}

} // namespace
} // namespace engine::test
