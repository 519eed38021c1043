/*
 * Runs a timed change between two scenes that are not its children, so it holds a reference to
 * each and passes enter, exit and visit on to them by hand. The old scene has to be set before
 * onEnter, which notifies it and starts the per-frame update. That update adds up the time that
 * visit and getCoverOpacity read, and ends in finish. A finished flag shared by finish and onExit
 * lets the closing steps run once, whichever comes first.
 */
#include "engine/scene/TransitionFade.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Added to the elapsed time in comparisons, so frame times that sum to a hair below a mark still
// count as reaching it.
constexpr double kTimeEpsilon = 1e-6;

} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    return createAutoreleased(new TransitionFade(), [&](TransitionFade& transition) {
        return transition.initWithDuration(duration, scene, color);
    });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!scene) {
        log::error("transition", "a fade needs a scene to show");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    // The negated test also catches NaN, which fails any comparison.
    if (!(duration >= 0.0f)) {
        log::warn("transition", "fade duration %f is not valid; using 0", static_cast<double>(duration));
        duration = 0.0f;
    }
    _duration = duration;
    _color = color;
    scene->retain();
    _inScene = scene;
    return true;
}

TransitionFade::~TransitionFade()
{
    if (_inScene) {
        _inScene->release();
    }
    if (_outScene) {
        _outScene->release();
    }
}

void TransitionFade::setOutScene(Scene* scene)
{
    // Retaining before releasing keeps the scene alive when the one already held is passed again.
    if (scene) {
        scene->retain();
    }
    if (_outScene) {
        _outScene->release();
    }
    _outScene = scene;
    _outWasVisible = scene ? scene->isVisible() : true;
}

void TransitionFade::onEnter()
{
    Scene::onEnter();
    scheduleUpdate();
    if (_outScene) {
        _outScene->onExitTransitionDidStart();
    }
    _inScene->onEnter();
}

void TransitionFade::update(float dt)
{
    if (_finished) {
        return;
    }
    _elapsed += dt;
    if (!_outHidden && _outScene && _elapsed + kTimeEpsilon >= _duration * 0.5) {
        _outHidden = true;
        _outScene->setVisible(false);
    }
    if (_elapsed + kTimeEpsilon >= _duration) {
        finish();
    }
}

void TransitionFade::finish()
{
    if (_finished) {
        return;
    }
    // Set before any callback, so an onExit arriving during the hand-over returns early and does
    // not exit the scenes again.
    _finished = true;
    unscheduleUpdate();
    // The director drops its reference below; stay alive until this call returns.
    retain();
    if (_outScene) {
        _outScene->setVisible(_outWasVisible);
        _outScene->onExit();
    }
    _inScene->onEnterTransitionDidFinish();
    Director::getInstance()->finishTransition(this, _inScene);
    release();
}

void TransitionFade::onExit()
{
    Scene::onExit();
    if (_finished) {
        return;
    }
    // Taken off stage before the end (not through the director): leave both scenes off stage.
    _finished = true;
    unscheduleUpdate();
    if (_outScene) {
        _outScene->setVisible(_outWasVisible);
        if (_outScene->isRunning()) {
            _outScene->onExit();
        }
    }
    if (_inScene->isRunning()) {
        _inScene->onExit();
    }
}

uint8_t TransitionFade::getCoverOpacity() const
{
    if (_finished || _duration <= 0.0f) {
        return 0;
    }
    // Clamped because the last frame can overshoot the duration. With a duration of 1, elapsed
    // times of 0.25, 0.5 and 0.75 give covers of 0.5, 1 and 0.5, so opacities of 128, 255 and 128.
    const double t = std::clamp(_elapsed / _duration, 0.0, 1.0);
    const double cover = t < 0.5 ? t * 2.0 : (1.0 - t) * 2.0;
    return static_cast<uint8_t>(std::lround(cover * 255.0));
}

void TransitionFade::visit(DrawList* drawList, const AffineTransform& parentToWorld)
{
    if (!_visible) {
        return;
    }
    const bool firstHalf = _elapsed + kTimeEpsilon < _duration * 0.5;
    // Without an old scene the new one is drawn in both halves.
    Scene* shown = firstHalf && _outScene ? _outScene : _inScene;
    // The scenes are not children of the fade; their own visibility still counts in their visit.
    shown->visit(drawList, parentToWorld * getNodeToParentTransform());
    Node::visit(drawList, parentToWorld);
}

} // namespace engine
