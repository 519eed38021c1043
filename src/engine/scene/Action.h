// Actions: timed changes of a node's properties, run by the action manager once per frame.
//
// Timing is exact: an action of duration d started in frame N (whatever part of the frame started
// it: a touch, a timer, another action, or code before the first frame) lands on its end value in
// the first frame whose time reaches frame N's time + d; the action manager sees to it that the
// first step counts no time. A sequence hands the time left over in its last frame to its next
// step. Time accumulates in double precision with a one-microsecond tolerance, so
// sixty frames of 1/60 s make exactly one second. All create() factories return autoreleased
// actions (or nullptr on bad arguments); running an action retains it. A negative duration is
// logged and treated as 0.
//
// Stopping: stop() detaches the action from its target (getTarget() becomes nullptr); composite
// actions check this after every step of a child, so a CallFunc that stops its own sequence ends
// that sequence at once.
//
// Running again: a stopped or finished action may be kept and run again; starting resets all of
// its progress (and that of the actions inside it), so each run times out as a fresh action
// would. Re-running an action from inside its own step is not supported.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace engine {

class Node;

class Action : public Ref
{
public:
    static constexpr int kInvalidTag = -1;

    // Called by the manager when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    // Advances by dt seconds of frame time.
    virtual void step(float dt) = 0;
    // Applies progress t in [0, 1].
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    int _tag = kInvalidTag;
};

// An action with a duration. Time left over in the frame where it finishes is reported so that a
// sequence can hand it on.
class ActionInterval : public Action
{
public:
    float getDuration() const { return _duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Seconds of the last step beyond the end of the action (0 while running).
    float getOverflow() const { return _overflow; }

protected:
    [[nodiscard]] bool initWithDuration(float duration);
    float _duration = 0.0f;
    double _elapsed = 0.0;
    float _overflow = 0.0f;
    bool _done = false;
};

class MoveTo : public ActionInterval
{
public:
    [[nodiscard]] static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _end;
};

class MoveBy : public ActionInterval
{
public:
    [[nodiscard]] static MoveBy* create(float duration, const Vec2& delta);
    // Takes effect when the action next starts: an action kept and run again moves by a new delta
    // without being made anew.
    void setDelta(const Vec2& delta) { _delta = delta; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _start, _delta;
};

class ScaleTo : public ActionInterval
{
public:
    [[nodiscard]] static ScaleTo* create(float duration, float scale);
    [[nodiscard]] static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _startX = 1, _startY = 1, _endX = 1, _endY = 1;
};

class FadeTo : public ActionInterval
{
public:
    [[nodiscard]] static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _from = 255, _to = 255;
};

class FadeOut : public FadeTo
{
public:
    [[nodiscard]] static FadeOut* create(float duration);
};

class FadeIn : public FadeTo
{
public:
    [[nodiscard]] static FadeIn* create(float duration);
};

class RotateBy : public ActionInterval
{
public:
    [[nodiscard]] static RotateBy* create(float duration, float degreesClockwise);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _start = 0, _delta = 0;
};

class DelayTime : public ActionInterval
{
public:
    [[nodiscard]] static DelayTime* create(float duration);
    void update(float) override {}
};

// Runs a function once, at the moment it is reached (zero duration).
class CallFunc : public ActionInterval
{
public:
    [[nodiscard]] static CallFunc* create(std::function<void()> function);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    std::function<void()> _function;
    bool _called = false;
};

// Runs its actions one after the other.
class Sequence : public ActionInterval
{
public:
    [[nodiscard]] static Sequence* create(std::initializer_list<ActionInterval*> actions);
    [[nodiscard]] static Sequence* create(const std::vector<ActionInterval*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;

protected:
    std::vector<ActionInterval*> _actions;
    size_t _current = 0;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval
{
public:
    [[nodiscard]] static Spawn* create(std::initializer_list<ActionInterval*> actions);
    [[nodiscard]] static Spawn* create(const std::vector<ActionInterval*>& actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;

protected:
    std::vector<ActionInterval*> _actions;
};

// Restarts its action each time it finishes, carrying the left-over time; never done. At most a
// thousand laps run in one step (logged once): a body that takes no time cannot hang the frame.
class RepeatForever : public ActionInterval
{
public:
    [[nodiscard]] static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override { return false; }

protected:
    ActionInterval* _inner = nullptr;
    bool _reportedLapLimit = false;
};

// Eases: the inner action sees eased progress. They wrap single property actions (move, scale,
// fade, rotate); a sequence or spawn inside an ease is stepped by time, not by progress, and
// would not move.
class ActionEase : public ActionInterval
{
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    virtual float ease(float t) const = 0;

protected:
    [[nodiscard]] bool initWithAction(ActionInterval* inner);
    ActionInterval* _inner = nullptr;
};

class EaseIn : public ActionEase
{
public:
    [[nodiscard]] static EaseIn* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

protected:
    float _rate = 2.0f;
};

class EaseInOut : public ActionEase
{
public:
    [[nodiscard]] static EaseInOut* create(ActionInterval* inner, float rate);
    float ease(float t) const override;

protected:
    float _rate = 2.0f;
};

class EaseExponentialOut : public ActionEase
{
public:
    [[nodiscard]] static EaseExponentialOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

class EaseBackOut : public ActionEase
{
public:
    [[nodiscard]] static EaseBackOut* create(ActionInterval* inner);
    float ease(float t) const override;
};

} // namespace engine
