#include "engine/run/AppRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/Backends.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/SdlMixerAudioBackend.h"
#include "engine/backends/SdlWindowBackend.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/io/UserDefault.h"
#include "engine/render/Renderer.h"
#include "engine/run/Application.h"
#include "engine/run/FramePacer.h"
#include "engine/run/FrameTimeRecorder.h"
#include "engine/run/SdlEventWait.h"
#include "engine/run/SdlInput.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <algorithm>
#include <ctime> // Required for: clock_gettime() of the main thread's CPU time
#include <memory>

namespace engine {

namespace {

constexpr const char* kTag = "app";
// A frame that took longer than this (a debugger stop, a suspended laptop) is not replayed in
// one jump: the game just runs slower for that frame.
constexpr double kLongestStep = 0.1;
// How often a backgrounded window redraws its last frame while waiting for focus.
constexpr int kBackgroundWaitMs = 100;

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Loop
{
public:
    explicit Loop(const RunOptions& options) : _options(options) {}
    int run();

private:
    [[nodiscard]] bool start();
    // False when the application object did not launch (logged).
    [[nodiscard]] bool launch();
    // false once the loop must end.
    [[nodiscard]] bool pollEvents();
    void enterBackground();
    void enterForeground();
    void resized();
    void toggleFullScreen();
    // Tells onWindowGeometry where the window is (windowed runs).
    void reportGeometry();
    // The game controller subsystem, whose start announces the controllers already plugged in.
    void openControllers();
    // false when a screenshot was asked for and could not be written.
    [[nodiscard]] bool writeScreenshot();
    // false when a quad dump was asked for and could not be written.
    [[nodiscard]] bool writeQuadDump();
    // After the first frame was presented: shows the window with it, starts the sound device.
    void firstFrameShown();
    // False when the settings could not be saved.
    [[nodiscard]] bool quit();
    // The frame interval the director asks for now.
    double frameInterval() const;
    // Seconds since the last frame: the fixed interval headless and for the first frame, else
    // the wall clock's, bounded by kLongestStep.
    double nextStep(double interval);
    // One frame of `dt`: the director steps, a drawn frame is presented, the sound device
    // opening and the afterFrame callback get their turn.
    void advance(double dt);
    // In the background nothing advances: the window shows its last frame without spinning.
    void showStill();
    // Between frames: the pacer keeps the window's frames 1/60 s apart (nothing headless).
    void waitOutFrame();
    void recordSleep(double seconds);
    // What the loop owes at its end: the screenshot, the quad dump, the settings; the exit code.
    int finish();
    // Only a window's frames are timed: a headless run does not pace itself.
    FrameTimeRecorder* frameTimes() const { return _options.headless ? nullptr : _options.frameTimes; }
    double seconds(Uint64 ticks) const { return static_cast<double>(ticks) / _ticksPerSecond; }

    const RunOptions& _options;
    sdl::SubsystemGuard _events;
    std::unique_ptr<RenderBackend> _backend;
    // The same backend when it is a window, else nullptr.
    SdlWindowBackend* _window = nullptr;
    std::unique_ptr<Renderer> _renderer;
    RefPtr<View> _view;
    // Before the input, which holds the open controllers: they close before the subsystem ends.
    sdl::SubsystemGuard _controllers;
    SdlInput _input;
    bool _background = false;
    // SDL's performance counter at the last frame, and its rate.
    Uint64 _previous = 0;
    FramePacer _pacer{sdlEvents::closable(FramePacer::systemTime())};
    bool _presented = false; // the frame just stepped was presented
    double _ticksPerSecond = 1.0;
    uint64_t _frames = 0;
};

bool Loop::start()
{
    _events = sdl::SubsystemGuard(SDL_INIT_EVENTS);
    if (!_events.ok()) {
        log::error(kTag, "SDL cannot start: %s", SDL_GetError());
        return false;
    }
    if (_options.headless) {
        _backend = HeadlessBackend::create(_options.windowWidth, _options.windowHeight);
    } else {
        if (const Application* app = Application::getInstance()) {
            // The surface the game asks for; SDL's GL renderer creates its context with these.
            const SurfaceAttributes surface = app->getSurfaceAttributes();
            SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
            SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
            SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
            SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, surface.multisamplingCount > 0 ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, surface.multisamplingCount);
        }
        std::string failure;
        auto window = SdlWindowBackend::create(_options.title, _options.windowWidth, _options.windowHeight,
                                               _options.windowRenderer, failure, _options.rememberedWindow);
        _window = window.get();
        _backend = std::move(window);
        if (!_backend) {
            log::error(kTag, "cannot open a window: %s; %s", failure.c_str(),
                       _options.noWindowAdvice.c_str());
        }
    }
    if (!_backend) {
        return false;
    }
    _renderer = std::make_unique<Renderer>(*_backend);
    _renderer->install();
    _input.setPixelRatio(_backend->getPixelRatioX(), _backend->getPixelRatioY());

    Director* director = Director::getInstance();
    const Size frame(static_cast<float>(_backend->getPixelWidth()),
                     static_cast<float>(_backend->getPixelHeight()));
    if (View* existing = director->getOpenGLView()) {
        existing->setFrameSize(frame);
        _view = existing;
    } else {
        _view = View::create(_options.title, frame);
        director->setOpenGLView(_view.get());
    }
    return true;
}

bool Loop::launch()
{
    if (_options.onLaunch) {
        _options.onLaunch();
    } else if (Application* app = Application::getInstance()) {
        if (!app->applicationDidFinishLaunching()) {
            log::error(kTag, "the application did not launch");
            return false;
        }
    } else {
        log::warn(kTag, "nothing to launch: no launch callback and no application object");
    }
    return true;
}

void Loop::enterBackground()
{
    _background = true;
    Director::getInstance()->pause();
    reportGeometry();
    if (!UserDefault::getInstance()->flush()) {
        // Kept pending: the next flush (or the one at exit) tries again.
        log::error(kTag, "the settings could not be saved on entering the background");
    }
    if (_options.onEnterBackground) {
        _options.onEnterBackground();
    } else if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
    }
}

void Loop::enterForeground()
{
    _background = false;
    Director::getInstance()->resume();
    if (_options.onEnterForeground) {
        _options.onEnterForeground();
    } else if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

void Loop::resized()
{
    if (_backend->refreshSize()) {
        _view->setFrameSize(Size(static_cast<float>(_backend->getPixelWidth()),
                                 static_cast<float>(_backend->getPixelHeight())));
        if (Application* app = Application::getInstance()) {
            app->applicationScreenSizeChanged(_backend->getPixelWidth(), _backend->getPixelHeight());
        }
    }
    _input.setPixelRatio(_backend->getPixelRatioX(), _backend->getPixelRatioY());
}

void Loop::toggleFullScreen()
{
    // The size change that follows arrives as a resize.
    if (_window) {
        static_cast<void>(_window->setFullScreen(!_window->isFullScreen()));
    }
}

void Loop::reportGeometry()
{
    if (_window && _options.onWindowGeometry) {
        _options.onWindowGeometry(_window->getGeometry());
    }
}

void Loop::openControllers()
{
    _controllers = sdl::SubsystemGuard(SDL_INIT_GAMECONTROLLER);
    if (!_controllers.ok()) {
        log::info(kTag, "no game controllers: %s", SDL_GetError());
    }
}

bool Loop::pollEvents()
{
    SDL_Event event;
    bool keepGoing = true;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_WINDOWEVENT) {
            // Exposed, shown, resized, restored: the window may have lost what it showed.
            _renderer->redrawNextFrame();
        }
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
            // What the still pictures held is gone with the targets.
            _renderer->forgetStillPictures();
            _renderer->redrawNextFrame();
        }
        switch (_input.translate(event)) {
        case SdlInput::Result::Quit:
            keepGoing = false;
            break;
        case SdlInput::Result::EnterBackground:
            enterBackground();
            break;
        case SdlInput::Result::EnterForeground:
            enterForeground();
            break;
        case SdlInput::Result::Resized:
            resized();
            break;
        case SdlInput::Result::ToggleFullScreen:
            toggleFullScreen();
            break;
        case SdlInput::Result::Handled:
        case SdlInput::Result::Ignored:
            break;
        }
    }
    return keepGoing;
}

bool Loop::writeScreenshot()
{
    if (_options.screenshotPath.empty()) {
        return true;
    }
    // A window's back buffer is undefined once presented, so the state as it is now is drawn
    // once more (nothing advances) and read before anything else touches it.
    Director* director = Director::getInstance();
    _renderer->redrawNextFrame();
    _renderer->drawFrame(director->getRunningScene(), director->getNotificationNode());
    Image frame;
    if (!_renderer->readFrame(frame) || !frame.saveToFile(_options.screenshotPath, false)) {
        log::error(kTag, "cannot write the screenshot %s", _options.screenshotPath.c_str());
        return false;
    }
    log::info(kTag, "screenshot %dx%d written to %s", frame.getWidth(), frame.getHeight(),
              _options.screenshotPath.c_str());
    return true;
}

bool Loop::writeQuadDump()
{
    if (_options.quadDumpPath.empty()) {
        return true;
    }
    // Drawn with every layer live: the quads then name only the game's own textures, which a
    // program replaying them (bench/raw_frame) has.
    Director* director = Director::getInstance();
    const bool pictures = _renderer->areStillPicturesEnabled();
    _renderer->setStillPicturesEnabled(false);
    _renderer->drawFrame(director->getRunningScene(), director->getNotificationNode());
    _renderer->setStillPicturesEnabled(pictures);
    if (!_renderer->writeLastFrameQuads(_options.quadDumpPath)) {
        return false;
    }
    log::info(kTag, "quads of the last frame written to %s", _options.quadDumpPath.c_str());
    return true;
}

void Loop::firstFrameShown()
{
    // The mark start-up measurements look for (bench/compare_raw.py).
    log::info(kTag, "first frame drawn");
    if (_window && _window->isHidden()) {
        // Mapped only now, so the first thing on screen is a drawn frame: the same state is
        // drawn again into the mapped window (a back buffer is undefined after a present).
        _window->show();
        Director* director = Director::getInstance();
        _renderer->redrawNextFrame();
        _renderer->drawFrame(director->getRunningScene(), director->getNotificationNode());
        _backend->present();
    }
    if (_options.openAudio) {
        SdlMixerAudioBackend::openInBackground();
    }
    if (_window) {
        openControllers();
    }
}

bool Loop::quit()
{
    reportGeometry();
    if (_options.onQuit) {
        _options.onQuit();
    }
    if (!UserDefault::getInstance()->flush()) {
        log::error(kTag, "the settings could not be saved at exit");
        return false;
    }
    return true;
}

int Loop::run()
{
    if (!start() || !launch()) {
        return 1;
    }
    _ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    _previous = SDL_GetPerformanceCounter();
    _pacer.start(frameInterval(), _backend->presentWaitsForDisplay());
    while (pollEvents()) {
        if (_background && !_options.headless) {
            showStill();
            continue;
        }
        const double interval = frameInterval();
        _pacer.setInterval(interval);
        advance(nextStep(interval));
        if ((_options.maxFrames != 0 && _frames >= _options.maxFrames) ||
            Director::getInstance()->isEndRequested()) {
            break;
        }
        waitOutFrame();
    }
    return finish();
}

double Loop::frameInterval() const
{
    const double asked = Director::getInstance()->getAnimationInterval();
    return asked > 0.0 ? asked : 1.0 / 60.0;
}

double Loop::nextStep(double interval)
{
    if (_options.headless) {
        return interval;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double elapsed = static_cast<double>(now - _previous) / _ticksPerSecond;
    _previous = now;
    return _frames == 0 ? interval : std::clamp(elapsed, 0.0, kLongestStep);
}

void Loop::advance(double dt)
{
    Director* director = Director::getInstance();
    const uint64_t drawnBefore = _renderer->getFramesDrawn();
    director->step(static_cast<float>(dt));
    _presented = _renderer->getFramesDrawn() != drawnBefore;
    if (_presented) {
        if (!_options.headless) {
            recordSleep(_pacer.beforePresent());
        }
        _backend->present();
        _pacer.presented();
        if (drawnBefore == 0) {
            firstFrameShown();
        }
    }
    if (FrameTimeRecorder* times = frameTimes()) {
        // Also when nothing changed and nothing was presented: the screen shows this frame.
        times->frameEnded(seconds(SDL_GetPerformanceCounter()), threadCpuSeconds());
    }
    if (_options.openAudio) {
        AudioEngine::getInstance()->pollOpenedDevice();
    }
    if (_options.afterFrame) {
        _options.afterFrame();
    }
    ++_frames;
}

void Loop::showStill()
{
    if (FrameTimeRecorder* times = frameTimes()) {
        times->restart();
    }
    Director* director = Director::getInstance();
    _renderer->drawFrame(director->getRunningScene(), director->getNotificationNode());
    _backend->present();
    sdlEvents::waitForEvent(kBackgroundWaitMs);
    _previous = SDL_GetPerformanceCounter();
    _pacer.restart();
}

void Loop::waitOutFrame()
{
    if (_options.headless) {
        return;
    }
    const double slept = _pacer.beforeNextFrame(_presented);
    FrameTimeRecorder* times = frameTimes();
    if (!_presented && times != nullptr) {
        // Nothing was presented: the screen goes on showing the frame until the next one's time.
        times->stayedOnScreenUntil(seconds(SDL_GetPerformanceCounter()), threadCpuSeconds(), slept);
    } else {
        recordSleep(slept);
    }
}

void Loop::recordSleep(double seconds)
{
    if (FrameTimeRecorder* times = frameTimes(); times != nullptr && seconds > 0.0) {
        times->slept(seconds);
    }
}

int Loop::finish()
{
    const bool screenshotWritten = writeScreenshot();
    const bool quadsWritten = writeQuadDump();
    const bool settingsSaved = quit();
    if (_options.openAudio) {
        AudioEngine::getInstance()->finishOpening();
    }
    log::info(kTag, "ended after %llu frames", static_cast<unsigned long long>(_frames));
    return screenshotWritten && quadsWritten && settingsSaved ? 0 : 1;
}

} // namespace

int runApp(const RunOptions& options)
{
    installBackends();
    RunOptions named = options;
    if (named.title.empty()) {
        named.title = AppIdentity::current().windowTitle;
    }
    Loop loop(named);
    return loop.run();
}

} // namespace engine
