/*
 * Drives the engine on behalf of a host that owns the window and the frame loop. Directories are
 * set first; the first usable surface then creates the view if needed and launches the
 * application, once. After that the host feeds in frames, touches and the back key, and reports
 * moves to the background and back. The flags _launched, _launchFailed, _background and _shutDown
 * decide which calls take effect, and shutdown is final.
 */
#include "engine/HostRunner.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/View.h"

namespace engine {

namespace {

constexpr const char* kTag = "host";
// The view's name when the host's surface arrives before any view exists.
constexpr const char* kViewName = "Vexel";

// Maps host surface pixels to the design coordinates the event dispatcher expects; without a view
// the point passes through unchanged.
Vec2 toDesign(float x, float y)
{
    const View* view = Director::getInstance()->getOpenGLView();
    return view ? view->frameToDesign(Vec2(x, y)) : Vec2(x, y);
}

} // namespace

HostRunner* HostRunner::getInstance()
{
    return engine::ProcessSingleton<HostRunner>::get();
}

bool HostRunner::setWritableDirectory(const std::string& path)
{
    // A failed launch closes this window too, since the application may already have used the old
    // path.
    if (_launched || _launchFailed) {
        log::error(kTag, "the writable directory is set before the launch; %s is ignored", path.c_str());
        return false;
    }
    if (path.empty()) {
        log::error(kTag, "an empty writable directory is ignored");
        return false;
    }
    FileUtils::getInstance()->setWritablePath(path);
    return true;
}

void HostRunner::setResourceDirectory(const std::string& path)
{
    if (!path.empty()) {
        FileUtils::getInstance()->setResourceRoot(path);
    }
}

// Doubles as the launch trigger and the resize handler. The result tells whether the application
// is running, so a later resize after a failed launch still returns false.
bool HostRunner::surfaceChanged(int width, int height)
{
    if (width < 1 || height < 1) {
        log::error(kTag, "a surface of %d x %d pixels is ignored", width, height);
        return false;
    }
    if (_shutDown) {
        return false;
    }
    Director* director = Director::getInstance();
    const Size frame(static_cast<float>(width), static_cast<float>(height));
    // The view is sized or created before the launch below, so the application finds it in place
    // when it starts.
    if (View* view = director->getOpenGLView()) {
        view->setFrameSize(frame);
    } else {
        director->setOpenGLView(View::create(kViewName, frame));
    }
    // One launch attempt per process: later surfaces only resize the view, and a failure is not
    // retried.
    if (_launched || _launchFailed) {
        return _launched;
    }
    Application* app = Application::getInstance();
    if (app == nullptr) {
        log::error(kTag, "no application object to launch");
        _launchFailed = true;
        return false;
    }
    _launched = app->applicationDidFinishLaunching();
    _launchFailed = !_launched;
    if (_launchFailed) {
        log::error(kTag, "the application did not launch");
    }
    return _launched;
}

// Common gate for host calls, open from a successful launch until shutdown. It doesn't look at
// _background; callers that care test that themselves. The text in what only serves the log line.
bool HostRunner::accepts(const char* what) const
{
    if (_launched && !_shutDown) {
        return true;
    }
    log::debug(kTag, "%s before the launch or after shutdown is ignored", what);
    return false;
}

void HostRunner::step(double seconds)
{
    if (!accepts("a frame") || _background) {
        return;
    }
    Director* director = Director::getInstance();
    // A zero or negative time falls back to the director's nominal frame interval, so the step
    // still advances: with an interval of 1/60, a step of 0 runs as about 0.0167 seconds.
    const double dt = seconds > 0.0 ? seconds : director->getAnimationInterval();
    director->step(static_cast<float>(dt));
}

void HostRunner::touchBegan(int id, float x, float y)
{
    if (accepts("a touch")) {
        Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, toDesign(x, y));
    }
}

void HostRunner::touchMoved(int id, float x, float y)
{
    if (accepts("a touch")) {
        Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, toDesign(x, y));
    }
}

void HostRunner::touchEnded(int id, float x, float y)
{
    if (accepts("a touch")) {
        Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, toDesign(x, y));
    }
}

void HostRunner::touchCancelled(int id, float x, float y)
{
    if (accepts("a touch")) {
        Director::getInstance()->getEventDispatcher()->handleTouchCancelled(id, toDesign(x, y));
    }
}

void HostRunner::backKey()
{
    if (accepts("the back key")) {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        // The host reports one event for the key, so a press and a release are sent together;
        // listeners for either one are served.
        dispatcher->dispatchKey(KeyCode::Back, true);
        dispatcher->dispatchKey(KeyCode::Back, false);
    }
}

// Pauses the director, then saves. False means the settings or the application's state could not
// be written; a call that has nothing to do returns true.
bool HostRunner::enterBackground()
{
    if (!accepts("entering the background") || _background) {
        return true;
    }
    // Set before the work below, so step() does nothing from here on and a repeated call returns
    // early.
    _background = true;
    Director::getInstance()->pause();
    bool saved = UserDefault::getInstance()->flush();
    if (!saved) {
        log::error(kTag, "the settings could not be saved on entering the background");
    }
    // The application is told even when the settings failed to save, so one failure doesn't keep
    // its own state from being handled.
    if (Application* app = Application::getInstance()) {
        app->applicationDidEnterBackground();
        if (!app->isStateSaved()) {
            log::error(kTag, "the application's state could not be saved on entering the background");
            saved = false;
        }
    }
    return saved;
}

void HostRunner::enterForeground()
{
    // Acts only after a matching enterBackground, so the director isn't resumed without having
    // been paused.
    if (!accepts("returning to the foreground") || !_background) {
        return;
    }
    _background = false;
    Director::getInstance()->resume();
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

// Saves the settings and checks that the application's state is saved, but destroys nothing. A
// repeated call returns true without saving again.
bool HostRunner::shutdown()
{
    if (_shutDown) {
        return true;
    }
    // Closes accepts() first, so frames and input arriving later are ignored, even when the
    // application never launched.
    _shutDown = true;
    if (!_launched) {
        return true;
    }
    bool saved = UserDefault::getInstance()->flush();
    if (!saved) {
        log::error(kTag, "the settings could not be saved at shutdown");
    }
    // Checked whether or not the flush worked, so both failures get logged and either one makes
    // the result false.
    if (const Application* app = Application::getInstance(); app != nullptr && !app->isStateSaved()) {
        log::error(kTag, "the application's state could not be saved at shutdown");
        saved = false;
    }
    return saved;
}

} // namespace engine
