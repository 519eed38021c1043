// The engine driven by a host: the launch on the first surface, touches in surface pixels, the
// back key, the background saving the settings, and nothing taken after shutdown.
#include "engine/run/HostRunner.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/run/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"
#include "engine/scene/View.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Launches into an empty scene with the game's design resolution and records what it is told.
class RecordingApplication : public Application
{
public:
    bool applicationDidFinishLaunching() override
    {
        // Counted before anything can fail, so a launch that reports failure still shows up in the
        // count.
        ++launches;
        Director* director = Director::getInstance();
        // On the 1080 x 1620 surface used by most tests, 1080 / 1536 and 1620 / 2304 are both
        // 0.703125, so ShowAll fits the design exactly.
        director->getOpenGLView()->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
        scene = Scene::create();
        director->runWithScene(scene);
        // The scene is already running when this returns, so a failed launch differs from a good
        // one by the returned value alone.
        return launchSucceeds;
    }
    // The two notices and the size changes go into one list, so comparing the whole list checks
    // their order and also that nothing else was reported.
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationScreenSizeChanged(int width, int height) override
    {
        calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool isStateSaved() const override { return stateSaved; }

    // Read inside the launch, so a test has to clear it before the first valid surface.
    bool launchSucceeds = true;
    bool stateSaved = true;
    int launches = 0;
    // Null until the launch has run; tests that attach listeners to it need a successful
    // surfaceChanged first.
    Scene* scene = nullptr;
    std::vector<std::string> calls;
};

// A file that cannot be opened gives an empty string, so a search in the result finds nothing and
// the expectation fails.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HostRunner, LaunchesOnTheFirstValidSurfaceTellsOfEachNewSizeAndKeepsTheWritableDirectory)
{
    TempDataDir data;
    RecordingApplication app;
    HostRunner runner;
    EXPECT_TRUE(runner.setWritableDirectory(data.path()));
    runner.step(0.0);
    EXPECT_EQ(app.launches, 0) << "a frame before the surface launches nothing";

    // A surface with a zero side is refused without using up the launch: the next valid one still
    // launches.
    EXPECT_FALSE(runner.surfaceChanged(0, 1620));
    EXPECT_EQ(app.launches, 0);
    EXPECT_TRUE(runner.surfaceChanged(1080, 1620));
    EXPECT_TRUE(runner.surfaceChanged(540, 810));
    EXPECT_TRUE(runner.surfaceChanged(540, 810));
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(540, 810));
    // The launching surface is no change of size; the same size again is none either.
    EXPECT_EQ(app.calls, std::vector<std::string>{"size 540x810"});

    // The directory was accepted before the launch; now a different one is refused and the path in
    // use stays as it was.
    EXPECT_FALSE(runner.setWritableDirectory("/tmp/somewhere-else/"));
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), data.path());
    EXPECT_FALSE(runner.setWritableDirectory(""));
}

TEST(HostRunner, AFailedLaunchIsNotRetriedAndTakesNoInput)
{
    RecordingApplication app;
    app.launchSucceeds = false;
    HostRunner runner;
    EXPECT_FALSE(runner.surfaceChanged(1080, 1620));
    // The same valid surface again: the answer is still false, and the launch count of 1 shows
    // that the application was not asked a second time.
    EXPECT_FALSE(runner.surfaceChanged(1080, 1620));
    EXPECT_EQ(app.launches, 1);
    // The director's frame total is the witness here: a step after the failed launch must leave it
    // unchanged.
    const uint64_t frames = Director::getInstance()->getTotalFrames();
    runner.step(0.0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
}

TEST(HostRunner, TouchesArriveInDesignPointsAndTheBackKeyIsPressedAndReleased)
{
    RecordingApplication app;
    HostRunner runner;
    ASSERT_TRUE(runner.surfaceChanged(1080, 1620)); // 0.703125 pixels per point, no bars

    std::vector<std::pair<std::string, Vec2>> touches;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        touches.emplace_back("began", touch->getLocation());
        // True claims the touch, which the moves and ends expected further down depend on.
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) {
        touches.emplace_back("moved", touch->getLocation());
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        touches.emplace_back("ended", touch->getLocation());
    };
    listener->onTouchCancelled = [&](Touch* touch, Event*) {
        touches.emplace_back("cancelled", touch->getLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          app.scene);
    std::vector<std::string> keys;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](KeyCode key, Event*) {
        // Any other key is recorded as "?", so a wrong key code fails the comparison instead of
        // going unnoticed.
        keys.push_back(key == KeyCode::Back ? "back down" : "?");
    };
    keyboard->onKeyReleased = [&](KeyCode key, Event*) {
        keys.push_back(key == KeyCode::Back ? "back up" : "?");
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyboard,
                                                                                          app.scene);
    runner.step(0.0);

    // Surface pixels count down from the top and design points up from the bottom. For this touch
    // x is 540 / 0.703125 = 768 and y is (1620 - 810) / 0.703125 = 1152; the top left pixel of the
    // move becomes (0, 2304).
    runner.touchBegan(0, 540.0f, 810.0f);
    runner.touchMoved(0, 0.0f, 0.0f);
    runner.touchEnded(0, 1080.0f, 1620.0f);
    runner.touchBegan(1, 540.0f, 1620.0f);
    runner.touchCancelled(1, 540.0f, 1620.0f);
    // One call from the host has to produce both the press and the release.
    runner.backKey();

    const std::vector<std::pair<std::string, Vec2>> expected = {
        {"began", Vec2(768, 1152)}, {"moved", Vec2(0, 2304)},    {"ended", Vec2(1536, 0)},
        {"began", Vec2(768, 0)},    {"cancelled", Vec2(768, 0)},
    };
    // Asserted, not just expected, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(touches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(touches[i].first, expected[i].first) << i;
        EXPECT_NEAR(touches[i].second.x, expected[i].second.x, 0.01f) << i;
        EXPECT_NEAR(touches[i].second.y, expected[i].second.y, 0.01f) << i;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"back down", "back up"}));
}

// What the host hands over as numbers is believed only when it is one: a frame length or a touch
// position that is not finite, or far beyond any frame or surface, is not passed on.
TEST(HostRunner, AFrameLengthThatIsNoFrameStepsByTheFrameInterval)
{
    RecordingApplication app;
    HostRunner runner;
    ASSERT_TRUE(runner.surfaceChanged(1080, 1620));
    std::vector<float> steps;
    // The callback receives the length each frame was really stepped by. It holds a reference to a
    // local list and is registered under the local application, hence the unschedule at the end of
    // the test.
    Director::getInstance()->getScheduler()->scheduleUpdate(&app, 0, false,
                                                            [&](float dt) { steps.push_back(dt); });
    LogCapture log(log::Level::Warning);
    const double interval = Director::getInstance()->getAnimationInterval();
    // The last two are finite: 1e300 does not fit the float the scheduler hands out, while an hour
    // would fit and is refused only for being far too long for a frame.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(), 1e300, 3600.0};
    for (const double seconds : bad) {
        SCOPED_TRACE(seconds);
        steps.clear();
        runner.step(seconds);
        runner.step(seconds);
        ASSERT_EQ(steps.size(), 2u);
        EXPECT_FLOAT_EQ(steps[0], static_cast<float>(interval));
        EXPECT_FLOAT_EQ(steps[1], static_cast<float>(interval));
        // Without this good frame the five bad values would form one unbroken run, and the line
        // count below could not match the number of values.
        runner.step(0.02); // a real frame ends the run of refusals
    }
    // One line for each run of refused frames, not one a frame.
    size_t lines = 0;
    for (const LogCapture::Line& line : log.lines()) {
        lines += line.message.find("no frame") != std::string::npos ? 1u : 0u;
    }
    // Five values stepped twice make ten refused frames but only five lines.
    EXPECT_EQ(lines, std::size(bad));
    steps.clear();
    runner.step(0.25);
    runner.step(-1.0); // 0 or less: the frame interval, as always
    // Exact comparison works because 0.25 has an exact float form and the interval goes through
    // the same cast.
    EXPECT_EQ(steps, (std::vector<float>{0.25f, static_cast<float>(interval)}));
    Director::getInstance()->getScheduler()->unscheduleUpdate(&app);
}

TEST(HostRunner, ATouchOffAnySurfaceIsNotPassedOnAndItsEndComesWhereTheTouchLastWas)
{
    RecordingApplication app;
    HostRunner runner;
    ASSERT_TRUE(runner.surfaceChanged(1080, 1620)); // 0.703125 pixels per point, no bars
    std::vector<std::pair<std::string, Vec2>> touches;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        touches.emplace_back("began", touch->getLocation());
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) {
        touches.emplace_back("moved", touch->getLocation());
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        touches.emplace_back("ended", touch->getLocation());
    };
    listener->onTouchCancelled = [&](Touch* touch, Event*) {
        touches.emplace_back("cancelled", touch->getLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          app.scene);
    runner.step(0.0);
    LogCapture log(log::Level::Warning);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Besides the non-finite and huge values, two lie just past a whole surface away: -1081 is
    // more than one width (1080) left of the left edge, and 3241 is more than one height below the
    // bottom edge (1620 + 1620 = 3240).
    const std::pair<float, float> bad[] = {{nan, 810.0f},   {540.0f, nan},   {inf, 0.0f},   {0.0f, -inf},
                                           {1e30f, 810.0f}, {540.0f, -1e9f}, {-1081.0f, 0}, {0.0f, 3241.0f}};
    for (const auto& [x, y] : bad) {
        SCOPED_TRACE(testing::Message() << x << ", " << y);
        touches.clear();
        runner.touchBegan(0, x, y); // no touch begins
        runner.touchBegan(1, 540.0f, 810.0f);
        runner.touchMoved(1, x, y); // the finger stays where it was
        // Unlike a begin or a move, an end with a bad position must still be delivered, or the
        // listener would go on holding a touch that is over.
        runner.touchEnded(1, x, y); // and lifts there
        runner.touchBegan(2, 0.0f, 0.0f);
        runner.touchCancelled(2, x, y);
        // Began and ended for touch 1, began and cancelled for touch 2. The refused begin of touch
        // 0 and the refused move of touch 1 add nothing, which is why the entry after the first is
        // already the end.
        ASSERT_EQ(touches.size(), 4u);
        EXPECT_EQ(touches[0].first, "began");
        EXPECT_EQ(touches[1].first, "ended");
        EXPECT_EQ(touches[1].second, touches[0].second);
        EXPECT_EQ(touches[3].first, "cancelled");
        EXPECT_EQ(touches[3].second, touches[2].second);
        for (const auto& touch : touches) {
            EXPECT_TRUE(std::isfinite(touch.second.x) && std::isfinite(touch.second.y));
        }
        // Touch 0 was refused at its begin, so there is no last position to end it at and the
        // count stays at four.
        runner.touchEnded(0, x, y); // the end of a touch that never began reaches nobody
        EXPECT_EQ(touches.size(), 4u);
    }
    EXPECT_FALSE(log.lines().empty());
    // A touch a little off the surface (its edges, a swipe from outside) still counts.
    touches.clear();
    // 20 pixels left of the surface and 80 below it, yet the touch begins.
    runner.touchBegan(3, -20.0f, 1700.0f);
    runner.touchEnded(3, 1100.0f, -5.0f);
    ASSERT_EQ(touches.size(), 2u);
    // 1100 / 0.703125 is about 1564, beyond the design width of 1536: a position slightly outside
    // is converted as it is, not clamped to the edge.
    EXPECT_NEAR(touches[1].second.x, 1100.0f / 0.703125f, 0.01f);
}

TEST(HostRunner, TheBackgroundSavesTheSettingsAndStopsTheFramesUntilTheForeground)
{
    TempDataDir data;
    RecordingApplication app;
    HostRunner runner;
    // Set before the launch, so the settings file read back below is the one in the temporary
    // directory.
    ASSERT_TRUE(runner.setWritableDirectory(data.path()));
    ASSERT_TRUE(runner.surfaceChanged(1080, 1620));
    UserDefault::getInstance()->setIntegerForKey("host_runner_marker", 7);

    EXPECT_TRUE(runner.enterBackground());
    // The check reads the file itself, since asking UserDefault could be answered from memory
    // without anything having been written.
    EXPECT_NE(readFile(data.file(UserDefault::kFileName)).find("host_runner_marker"), std::string::npos)
        << "the settings are on disk once the app is in the background";
    EXPECT_TRUE(runner.enterBackground()) << "a second notice changes nothing";
    const uint64_t frames = Director::getInstance()->getTotalFrames();
    runner.step(0.0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);

    runner.enterForeground();
    runner.step(0.0);
    // One more than before the background: the step taken there did not count, and this one does.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
    // A single "background" although the host gave notice twice.
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));

    // A value other than the 7 already on disk, so finding 8 proves that the shutdown wrote the
    // file itself.
    UserDefault::getInstance()->setIntegerForKey("host_runner_marker", 8);
    EXPECT_TRUE(runner.shutdown());
    EXPECT_NE(readFile(data.file(UserDefault::kFileName)).find("<integer>8</integer>"), std::string::npos);
    runner.step(0.0);
    EXPECT_TRUE(runner.enterBackground()) << "ignored after shutdown";
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1) << "nothing runs after shutdown";
    // Still the two calls from before: neither the shutdown nor the late background notice reached
    // the application.
    EXPECT_EQ(app.calls.size(), 2u);
}

TEST(HostRunner, AnApplicationWhoseLastSaveFailedMakesTheBackgroundAndTheShutdownSaySo)
{
    TempDataDir data;
    RecordingApplication app;
    HostRunner runner;
    ASSERT_TRUE(runner.setWritableDirectory(data.path()));
    ASSERT_TRUE(runner.surfaceChanged(1080, 1620));
    // Changed only after the launch; from here the application answers that its own state is not
    // saved, while the settings file can still be written.
    app.stateSaved = false;
    LogCapture log(log::Level::Error);
    // The settings are saved all the same; the host is told that not everything is.
    UserDefault::getInstance()->setIntegerForKey("host_runner_marker", 9);
    EXPECT_FALSE(runner.enterBackground());
    EXPECT_NE(readFile(data.file(UserDefault::kFileName)).find("host_runner_marker"), std::string::npos);
    EXPECT_TRUE(log.contains("host", "state could not be saved on entering the background"));
    runner.enterForeground();
    // The application still answers false, so the shutdown reports failure too, with a log message
    // of its own that tells it from the one for the background.
    EXPECT_FALSE(runner.shutdown());
    EXPECT_TRUE(log.contains("host", "state could not be saved at shutdown"));
}

} // namespace
} // namespace engine::test
