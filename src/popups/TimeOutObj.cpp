#include "popups/TimeOutObj.h"

#include <utility>

TimeOutObj* TimeOutObj::create(engine::Ref* owner, float seconds, std::function<void()> callback)
{
    return engine::createAutoreleased(new TimeOutObj(owner, seconds, std::move(callback)));
}

TimeOutObj::TimeOutObj(engine::Ref* owner, float seconds, std::function<void()> callback)
    : _owner(owner), _remaining(seconds), _callback(std::move(callback))
{
}

bool TimeOutObj::advance(float dt)
{
    _remaining -= dt;
    // Frame times do not add up exactly in floats: a delay met to within a microsecond is met.
    return _remaining <= kTolerance;
}
