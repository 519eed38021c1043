/*
 * Carries out timed changes to a node's position, scale, opacity and rotation, and the combining,
 * repeating and easing of such changes. A property action reads its start value from the node when
 * started; each step adds frame time, turns it into progress and passes that to update, which
 * writes the property. Composites step their children instead, passing unused time along as
 * overflow, while an ease drives its inner action through update alone. Wrappers keep a reference
 * to their children until destroyed. Starting must come before stepping, and a cleared target
 * tells a running composite that it was stopped.
 */
#include "engine/scene/Action.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Absorbs the rounding of float frame times (thirty steps of 1/60 s must reach half a second).
constexpr double kTimeEpsilon = 1e-6;
// The most laps a repeat-forever runs in one step: a body shorter than the tolerance finishes
// in no time at all and would otherwise lap for ever within one frame.
constexpr int kMaxLapsPerStep = 1000;

// The actions' factories set their fields, then init; the result decides as for any create().
template <typename T> T* finishCreate(T* action, bool ok)
{
    return createAutoreleased(action, [ok](T&) { return ok; });
}

// Progress beyond 1 extrapolates past the end, which an overshooting ease relies on.
float lerp(float from, float to, float t)
{
    // Exact at the end, whatever the rounding of from + (to - from).
    return t == 1.0f ? to : from + (to - from) * t;
}

Vec2 lerp(const Vec2& from, const Vec2& to, float t)
{
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

// Takes a reference to each action kept, since the factories hand out autoreleased ones that would
// otherwise be gone before they run. Null entries are dropped, so the composites need no null
// checks; releaseAll gives the references back.
std::vector<ActionInterval*> retainAll(const std::vector<ActionInterval*>& actions, const char* kind)
{
    std::vector<ActionInterval*> kept;
    for (ActionInterval* action : actions) {
        if (!action) {
            log::warn("actions", "%s: a missing step was skipped", kind);
            continue;
        }
        action->retain();
        kept.push_back(action);
    }
    return kept;
}

void releaseAll(std::vector<ActionInterval*>& actions)
{
    for (ActionInterval* action : actions) {
        action->release();
    }
    actions.clear();
}

} // namespace

// ---- Action ----------------------------------------------------------------------------------

void Action::startWithTarget(Node* target)
{
    _target = target;
}

void Action::stop()
{
    _target = nullptr;
}

bool Action::isDone() const
{
    return true;
}

void Action::update(float)
{
}

// ---- ActionInterval --------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative values.
    if (!(duration >= 0.0f)) {
        log::warn("actions", "duration %f is not valid; using 0", static_cast<double>(duration));
        duration = 0.0f;
    }
    _duration = duration;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _elapsed = 0.0;
    _overflow = 0.0f;
    _done = false;
}

void ActionInterval::step(float dt)
{
    // A finished action ignores further steps, so its overflow stays readable until the next
    // start.
    if (_done) {
        return;
    }
    _elapsed += dt;
    // With a duration of 0.5 s, 0.48 s elapsed and a step of 0.05 s, the action ends with an
    // overflow of 0.03 s. A zero duration always takes this branch, even for a step of 0 s, so the
    // division below never divides by zero.
    if (_elapsed + kTimeEpsilon >= _duration) {
        // The tolerance can end an action slightly early, which would make the difference
        // negative.
        _overflow = static_cast<float>(std::max(0.0, _elapsed - _duration));
        _elapsed = _duration;
        // Done before the last update, so that code run from it sees a finished action.
        _done = true;
        update(1.0f);
        return;
    }
    update(static_cast<float>(_elapsed / _duration));
}

bool ActionInterval::isDone() const
{
    return _done;
}

// ---- property actions ------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    action->_end = position;
    return finishCreate(action, action->initWithDuration(duration));
}

// The start is read here and not in create, so a move later in a sequence begins wherever the
// earlier steps left the node.
void MoveTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t)
{
    if (_target) {
        _target->setPosition(lerp(_start, _end, t));
    }
}

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    action->_delta = delta;
    return finishCreate(action, action->initWithDuration(duration));
}

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

// Writes an absolute position worked out from the recorded start, not an increment per frame.
// Rounding therefore does not build up, but two moves running on one node overwrite each other
// instead of adding up.
void MoveBy::update(float t)
{
    if (_target) {
        _target->setPosition(lerp(_start, _start + _delta, t));
    }
}

ScaleTo* ScaleTo::create(float duration, float scale)
{
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    action->_endX = scaleX;
    action->_endY = scaleY;
    return finishCreate(action, action->initWithDuration(duration));
}

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (_target) {
        _target->setScale(lerp(_startX, _endX, t), lerp(_startY, _endY, t));
    }
}

FadeTo* FadeTo::create(float duration, uint8_t opacity)
{
    auto* action = new FadeTo();
    action->_to = opacity;
    return finishCreate(action, action->initWithDuration(duration));
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

// Interpolates in float and rounds to the nearest step: from 255 to 0 at half way gives 127.5,
// stored as 128.
void FadeTo::update(float t)
{
    if (!_target) {
        return;
    }
    // Eases that overshoot (back-out) must not wrap the byte around.
    const float value = std::round(lerp(static_cast<float>(_from), static_cast<float>(_to), t));
    _target->setOpacity(static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f)));
}

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    action->_to = 0;
    return finishCreate(action, action->initWithDuration(duration));
}

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    action->_to = 255;
    return finishCreate(action, action->initWithDuration(duration));
}

RotateBy* RotateBy::create(float duration, float degreesClockwise)
{
    auto* action = new RotateBy();
    action->_delta = degreesClockwise;
    return finishCreate(action, action->initWithDuration(duration));
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

// The angle is not wrapped: a start of 90 with a delta of 360 ends by setting 450.
void RotateBy::update(float t)
{
    if (_target) {
        _target->setRotation(lerp(_start, _start + _delta, t));
    }
}

// Changes nothing on the node; the inherited step counts the time, and the overflow passes to
// whatever follows in a sequence.
DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return finishCreate(action, action->initWithDuration(duration));
}

// With zero duration the first step finishes it, even one of 0 s, and the whole step becomes
// overflow for the next action.
CallFunc* CallFunc::create(std::function<void()> function)
{
    auto* action = new CallFunc();
    action->_function = std::move(function);
    return finishCreate(action, action->initWithDuration(0.0f));
}

void CallFunc::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Lets the function run again on every new start, for instance on each lap of a repeat.
    _called = false;
}

void CallFunc::update(float)
{
    if (_called) {
        return;
    }
    // Set before the call, so that an update reached from within the function cannot call it a
    // second time.
    _called = true;
    if (_function) {
        // The call may stop this action and drop its last reference: it stays alive until the
        // call returns (a copy of the function would allocate for every call of a large one).
        retain();
        _function();
        release();
    }
}

// ---- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<ActionInterval*> actions)
{
    return create(std::vector<ActionInterval*>(actions));
}

Sequence* Sequence::create(const std::vector<ActionInterval*>& actions)
{
    auto* sequence = new Sequence();
    sequence->_actions = retainAll(actions, "Sequence");
    float total = 0.0f;
    for (const ActionInterval* action : sequence->_actions) {
        total += action->getDuration();
    }
    return finishCreate(sequence, sequence->initWithDuration(total));
}

Sequence::~Sequence()
{
    releaseAll(_actions);
}

// Only the first action starts now. Each later one starts when its turn comes and so sees the node
// as its predecessor left it.
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    if (!_actions.empty()) {
        _actions.front()->startWithTarget(target);
    }
}

// One step may pass through several actions. If the current one has 0.02 s to go and dt is 0.05 s,
// it finishes, the next starts and is stepped by 0.03 s at once; a CallFunc in between runs in the
// same frame and uses up no time.
void Sequence::step(float dt)
{
    if (_done) {
        return;
    }
    _elapsed += dt;
    float remaining = dt;
    while (_current < _actions.size()) {
        ActionInterval* action = _actions[_current];
        action->step(remaining);
        if (!_target) {
            return; // stopped from inside the step
        }
        if (!action->isDone()) {
            return;
        }
        // Read before the next start, because starting resets the overflow and the same action may
        // be listed twice in a row.
        remaining = action->getOverflow();
        action->stop();
        ++_current;
        if (_current < _actions.size()) {
            _actions[_current]->startWithTarget(_target);
        }
    }
    // Reached when the last action has finished, or at once for an empty sequence, whose overflow
    // is then the whole dt.
    _done = true;
    _overflow = remaining;
    _elapsed = _duration;
}

// Only the current action can still be attached: earlier ones were stopped as they finished and
// later ones have not started.
void Sequence::stop()
{
    if (_current < _actions.size() && _actions[_current]->getTarget()) {
        _actions[_current]->stop();
    }
    ActionInterval::stop();
}

bool Sequence::isDone() const
{
    return _done;
}

// ---- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<ActionInterval*> actions)
{
    return create(std::vector<ActionInterval*>(actions));
}

Spawn* Spawn::create(const std::vector<ActionInterval*>& actions)
{
    auto* spawn = new Spawn();
    spawn->_actions = retainAll(actions, "Spawn");
    float longest = 0.0f;
    for (const ActionInterval* action : spawn->_actions) {
        longest = std::max(longest, action->getDuration());
    }
    return finishCreate(spawn, spawn->initWithDuration(longest));
}

Spawn::~Spawn()
{
    releaseAll(_actions);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    for (ActionInterval* action : _actions) {
        action->startWithTarget(target);
    }
}

// Every unfinished child gets the full dt. Children of 0.2 s and 0.5 s end separately, and if the
// step that ends the longer one brings the elapsed time to 0.52 s, the spawn reports 0.02 s of
// overflow. An empty spawn finishes on its first step.
void Spawn::step(float dt)
{
    if (_done) {
        return;
    }
    _elapsed += dt;
    bool allDone = true;
    for (ActionInterval* action : _actions) {
        if (action->isDone()) {
            continue;
        }
        action->step(dt);
        if (!_target) {
            return; // stopped from inside the step
        }
        allDone = allDone && action->isDone();
    }
    if (allDone) {
        _done = true;
        _overflow = static_cast<float>(std::max(0.0, _elapsed - _duration));
        _elapsed = _duration;
    }
}

void Spawn::stop()
{
    for (ActionInterval* action : _actions) {
        // Finished children are not stopped during step, so they are still attached here and are
        // detached together with the running ones.
        if (action->getTarget()) {
            action->stop();
        }
    }
    ActionInterval::stop();
}

bool Spawn::isDone() const
{
    return _done;
}

// ---- RepeatForever ---------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        log::warn("actions", "RepeatForever without an action");
        return nullptr;
    }
    auto* repeat = new RepeatForever();
    action->retain();
    repeat->_inner = action;
    return finishCreate(repeat, repeat->initWithDuration(action->getDuration()));
}

RepeatForever::~RepeatForever()
{
    if (_inner) {
        _inner->release();
    }
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

// A body of 0.5 s with 0.48 s elapsed and a step of 0.05 s ends its lap, restarts and is stepped
// by the remaining 0.03 s, so laps do not drift with the frame rate. The loop ends when a lap is
// left unfinished or the body's code has stopped this action.
void RepeatForever::step(float dt)
{
    _elapsed += dt;
    _inner->step(dt);
    int laps = 0;
    while (_target && _inner->isDone()) {
        // Must be read before the restart below, which sets the overflow to 0.
        const float leftOver = _inner->getOverflow();
        _inner->stop();
        _inner->startWithTarget(_target);
        if (_inner->getDuration() <= 0.0f) {
            break; // a zero-length body runs once per frame, not forever within one
        }
        if (++laps == kMaxLapsPerStep) {
            // The flag is not cleared by a new start, so each action object warns at most once in
            // its life.
            if (!_reportedLapLimit) {
                _reportedLapLimit = true;
                log::warn("actions",
                          "a repeat-forever of %g s laps more than %d times in one frame; the rest "
                          "of the frame is dropped",
                          static_cast<double>(_inner->getDuration()), kMaxLapsPerStep);
            }
            break;
        }
        _inner->step(leftOver);
    }
}

void RepeatForever::stop()
{
    if (_inner->getTarget()) {
        _inner->stop();
    }
    ActionInterval::stop();
}

// ---- eases -----------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* inner)
{
    // Returning false makes the factory yield nullptr. The inner action is then still null, which
    // is why the destructor checks it.
    if (!inner) {
        log::warn("actions", "ease without an action");
        return false;
    }
    inner->retain();
    _inner = inner;
    return initWithDuration(inner->getDuration());
}

ActionEase::~ActionEase()
{
    if (_inner) {
        _inner->release();
    }
}

// Starting the inner action gives it its target and start values. Its step is never called, so its
// own clock and done flag stay at their start state.
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop()
{
    if (_inner->getTarget()) {
        _inner->stop();
    }
    ActionInterval::stop();
}

// Progress comes from the ease's own clock, through the inherited step. The inner action may
// receive values above 1 from an overshooting curve.
void ActionEase::update(float t)
{
    _inner->update(ease(t));
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseIn();
    action->_rate = rate;
    return finishCreate(action, action->initWithAction(inner));
}

// A rate above 1 starts slowly: with rate 2, half the time gives a quarter of the way.
float EaseIn::ease(float t) const
{
    return std::pow(t, _rate);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate)
{
    auto* action = new EaseInOut();
    action->_rate = rate;
    return finishCreate(action, action->initWithAction(inner));
}

// The first half is an ease-in squeezed into 0 to 0.5 and the second its mirror image. With rate
// 2, a t of 0.25 gives 0.125 and a t of 0.75 gives 0.875.
float EaseInOut::ease(float t) const
{
    t *= 2.0f;
    if (t < 1.0f) {
        return 0.5f * std::pow(t, _rate);
    }
    return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* inner)
{
    auto* action = new EaseExponentialOut();
    return finishCreate(action, action->initWithAction(inner));
}

float EaseExponentialOut::ease(float t) const
{
    // The curve alone reaches only 1 - 1/1024 at the end, so t = 1 is handled apart to land
    // exactly on the end value.
    return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner)
{
    auto* action = new EaseBackOut();
    return finishCreate(action, action->initWithAction(inner));
}

float EaseBackOut::ease(float t) const
{
    constexpr float kOvershoot = 1.70158f;
    // Shifts progress to the range -1 to 0, where the cubic term vanishes at the end and the
    // result is exactly 1. The curve peaks at about 1.1 near t = 0.58, so a move of 100 units
    // reaches about 110 before settling back.
    t -= 1.0f;
    return t * t * ((kOvershoot + 1.0f) * t + kOvershoot) + 1.0f;
}

} // namespace engine
