#include "engine/run/HostRunner.h"

#include "engine/backends/Backends.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/run/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/View.h"

#include <cmath>

namespace engine {

namespace {

constexpr const char* kTag = "host";
// The view's name when the host's surface arrives before any view exists.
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

HostRunner::HostRunner()
{
    installBackends();
}

bool HostRunner::setWritableDirectory(const std::string& path)
{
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
    bool resized = false;
    if (View* view = director->getOpenGLView()) {
        resized = view->getFrameSize().width != frame.width || view->getFrameSize().height != frame.height;
        view->setFrameSize(frame);
    } else {
        director->setOpenGLView(View::create(AppIdentity::current().viewName, frame));
    }
    if (_launched && resized) {
        if (Application* app = Application::getInstance()) {
            app->applicationScreenSizeChanged(width, height);
        }
    }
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

bool HostRunner::settingsWritten()
{
    // A store nobody used has nothing to write (and must not read a folder the host has not
    // named yet).
    UserDefault* store = ProcessSingleton<UserDefault>::peek();
    return store == nullptr || store->flush();
}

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
    // Not a number, endless, or longer than any frame: the host's clock is wrong, and time that
    // is not finite would reach every action (and no float holds a double past its range).
    const bool usable = std::isfinite(seconds) && seconds <= kLongestFrameSeconds;
    if (!usable && !_refusingFrames) {
        log::warn(kTag, "a frame of %g s is no frame; stepping by the frame interval until a real one",
                  seconds);
    }
    _refusingFrames = !usable;
    const double dt = usable && seconds > 0.0 ? seconds : director->getAnimationInterval();
    director->step(static_cast<float>(dt));
}

std::optional<Vec2> HostRunner::touchInDesign(const char* what, float x, float y)
{
    // Touches a little off the surface (a swipe from its edge) count; a position that is not
    // finite, or more than the surface's own size beyond it, is none the host can have seen.
    const View* view = Director::getInstance()->getOpenGLView();
    const Size frame = view ? view->getFrameSize() : Size::ZERO;
    const bool usable = std::isfinite(x) && std::isfinite(y) && x >= -frame.width && x <= 2 * frame.width &&
                        y >= -frame.height && y <= 2 * frame.height;
    if (!usable && !_refusingTouches) {
        log::warn(kTag, "a touch %s at (%g, %g) lies off the %g x %g surface; it is not passed on", what,
                  static_cast<double>(x), static_cast<double>(y), static_cast<double>(frame.width),
                  static_cast<double>(frame.height));
    }
    _refusingTouches = !usable;
    if (!usable) {
        return std::nullopt;
    }
    return toDesign(x, y);
}

void HostRunner::touchBegan(int id, float x, float y)
{
    if (!accepts("a touch")) {
        return;
    }
    if (const std::optional<Vec2> at = touchInDesign("began", x, y)) {
        _touchesDown[id] = *at;
        Director::getInstance()->getEventDispatcher()->handleTouchBegan(id, *at);
    }
}

void HostRunner::touchMoved(int id, float x, float y)
{
    if (!accepts("a touch")) {
        return;
    }
    // A move that cannot be believed leaves the finger where it was.
    if (const std::optional<Vec2> at = touchInDesign("moved", x, y)) {
        _touchesDown[id] = *at;
        Director::getInstance()->getEventDispatcher()->handleTouchMoved(id, *at);
    }
}

std::optional<Vec2> HostRunner::touchLiftedAt(const char* what, int id, float x, float y)
{
    std::optional<Vec2> at = touchInDesign(what, x, y);
    const auto down = _touchesDown.find(id);
    if (down != _touchesDown.end()) {
        // Where it cannot be believed, a touch still ends: where it last was.
        at = at.value_or(down->second);
        _touchesDown.erase(down);
    }
    return at;
}

void HostRunner::touchEnded(int id, float x, float y)
{
    if (!accepts("a touch")) {
        return;
    }
    if (const std::optional<Vec2> at = touchLiftedAt("ended", id, x, y)) {
        Director::getInstance()->getEventDispatcher()->handleTouchEnded(id, *at);
    }
}

void HostRunner::touchCancelled(int id, float x, float y)
{
    if (!accepts("a touch")) {
        return;
    }
    if (const std::optional<Vec2> at = touchLiftedAt("cancelled", id, x, y)) {
        Director::getInstance()->getEventDispatcher()->handleTouchCancelled(id, *at);
    }
}

void HostRunner::backKey()
{
    if (accepts("the back key")) {
        EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(KeyCode::Back, true);
        dispatcher->dispatchKey(KeyCode::Back, false);
    }
}

bool HostRunner::enterBackground()
{
    if (!accepts("entering the background")) {
        // No game to pause, but what the host's calls stored may still be on its way to the
        // disk, and the host counts on it being there once this returns.
        return settingsWritten();
    }
    if (_background) {
        return true;
    }
    _background = true;
    Director::getInstance()->pause();
    bool saved = UserDefault::getInstance()->flush();
    if (!saved) {
        log::error(kTag, "the settings could not be saved on entering the background");
    }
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
    if (!accepts("returning to the foreground") || !_background) {
        return;
    }
    _background = false;
    Director::getInstance()->resume();
    if (Application* app = Application::getInstance()) {
        app->applicationWillEnterForeground();
    }
}

bool HostRunner::shutdown()
{
    if (_shutDown) {
        return true;
    }
    _shutDown = true;
    if (!_launched) {
        return settingsWritten();
    }
    bool saved = UserDefault::getInstance()->flush();
    if (!saved) {
        log::error(kTag, "the settings could not be saved at shutdown");
    }
    if (const Application* app = Application::getInstance(); app != nullptr && !app->isStateSaved()) {
        log::error(kTag, "the application's state could not be saved at shutdown");
        saved = false;
    }
    return saved;
}

} // namespace engine
