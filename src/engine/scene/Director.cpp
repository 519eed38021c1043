/*
 * Switches scenes and runs frames. A requested scene waits in _nextScene with a reference of its
 * own; setNextScene moves that reference to _runningScene, between the actions and the draw hook
 * inside a frame, or immediately when no frame runs. The _inFrame flag decides which of the two
 * happens and also refuses a nested step. The scene, fade, overlay or view being replaced is
 * autoreleased rather than released, so code still running inside it can return first.
 */
#include "engine/scene/Director.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"

#include <string>
#include <utility>

namespace engine {

namespace {

// Built once: passing the const char* constant to dispatchCustomEvent would make a std::string,
// and so a heap allocation, in every frame.
const std::string& afterDrawEventName()
{
    static const std::string name(EventDispatcher::kEventAfterDraw);
    return name;
}

} // namespace

Director* Director::getInstance()
{
    return ProcessSingleton<Director>::get();
}

void Director::beforeProcessReset()
{
    // The scenes go while this director still answers: their nodes unschedule themselves and
    // remove their listeners from it as they are destroyed.
    _drawHook = nullptr;
    // A pending scene has not been entered for this switch, so it gets no exit calls.
    if (_nextScene) {
        std::exchange(_nextScene, nullptr)->release();
    }
    if (Scene* running = std::exchange(_runningScene, nullptr)) {
        running->onExitTransitionDidStart();
        running->onExit();
        running->release();
    }
    setNotificationNode(nullptr);
    setOpenGLView(nullptr);
    // Running actions hold their targets; those nodes still need the scheduler and the event
    // dispatcher to go.
    _actionManager.reset();
    AutoreleasePool::getInstance().drain();
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()), _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>())
{
}

Director::~Director() = default;

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log::error("director", "runWithScene(nullptr) ignored");
        return;
    }
    if (_runningScene) {
        log::warn("director", "runWithScene while a scene runs; replacing it instead");
        replaceScene(scene);
        return;
    }
    scene->retain();
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log::error("director", "replaceScene(nullptr) ignored");
        return;
    }
    if (!_runningScene) {
        runWithScene(scene);
        return;
    }
    // The new scene is retained before the superseded one is released, so asking twice for the
    // same scene cannot destroy it. With A running, requests for B and then C in one frame drop B
    // without entering it.
    scene->retain();
    if (_nextScene) {
        log::debug("director", "a pending scene replacement is superseded");
        _nextScene->release();
    }
    _nextScene = scene;
    if (!_inFrame) {
        setNextScene();
    }
}

void Director::setNextScene()
{
    Scene* next = _nextScene;
    // Cleared first, because the enter and exit calls below may ask for another scene; inside a
    // frame that request then stays pending until the next frame instead of being overwritten.
    _nextScene = nullptr;
    if (!next) {
        return;
    }
    if (auto* running = dynamic_cast<TransitionFade*>(_runningScene); running && !running->isFinished()) {
        running->finish();
    }
    // Read after finish(), since a fade that ends hands _runningScene over to its incoming scene
    // through finishTransition().
    Scene* old = _runningScene;
    auto* fade = dynamic_cast<TransitionFade*>(next);
    // A fade towards the scene already running is refused as well; releasing `next` drops the
    // reference replaceScene() took.
    if (next == old || (fade && fade->getInScene() == old)) {
        log::warn("director", "replacing the running scene with itself ignored");
        next->release();
        return;
    }
    if (fade) {
        // The fade takes over the old scene: it exits it when the fade ends.
        fade->setOutScene(old);
        _runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    } else {
        if (old) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        _runningScene = next;
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
    // Not destroyed in the middle of whatever asked for the change (often its own handler).
    if (old) {
        old->autorelease();
    }
}

void Director::finishTransition(TransitionFade* transition, Scene* inScene)
{
    if (_runningScene != transition || !inScene) {
        log::warn("director", "a fade that is not running ended; ignored");
        return;
    }
    // Retained before the fade lets go of anything; the fade itself is autoreleased because it is
    // the caller and still has code to return to.
    inScene->retain();
    _runningScene = inScene;
    transition->onExit();
    transition->autorelease();
}

void Director::setNotificationNode(Node* node)
{
    if (node == _notificationNode) {
        return;
    }
    if (node) {
        node->retain();
    }
    if (_notificationNode) {
        _notificationNode->autorelease();
    }
    _notificationNode = node;
}

void Director::setOpenGLView(View* view)
{
    if (view == _view) {
        return;
    }
    if (view) {
        view->retain();
    }
    if (_view) {
        _view->autorelease();
    }
    _view = view;
}

Size Director::getVisibleSize() const
{
    return _view ? _view->getVisibleSize() : Size::ZERO;
}

Vec2 Director::getVisibleOrigin() const
{
    return _view ? _view->getVisibleOrigin() : Vec2::ZERO;
}

Size Director::getWinSize() const
{
    return _view ? _view->getDesignResolutionSize() : Size::ZERO;
}

void Director::step(float dt)
{
    if (_paused) {
        return;
    }
    if (_inFrame) {
        log::error("director", "step() called from inside a frame; ignored");
        return;
    }
    // Written as a negation so that NaN is caught too: NaN >= 0 is false, so it becomes 0 just as
    // -0.5 does.
    if (!(dt >= 0.0f)) {
        log::warn("director", "frame time %f is not valid; using 0", static_cast<double>(dt));
        dt = 0.0f;
    }
    _inFrame = true;
    _scheduler->update(dt); // runs the main-thread queue first
    _actionManager->update(dt);
    if (_nextScene) {
        setNextScene();
    }
    if (_drawHook) {
        _drawHook(_runningScene, _notificationNode);
    }
    _eventDispatcher->dispatchCustomEvent(afterDrawEventName());
    // Drained while _inFrame is still set, so a scene change asked for by a destructor waits for
    // the next frame.
    AutoreleasePool::getInstance().drain();
    _inFrame = false;
    ++_totalFrames;
}

// Takes effect from the next step(): a frame already under way runs to its end.
void Director::pause()
{
    _paused = true;
}

void Director::resume()
{
    _paused = false;
}

} // namespace engine
