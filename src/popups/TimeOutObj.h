// One pending time-out of TimeOutManager: an owner (identity only, not retained; nullptr
// allowed, and such an entry is dropped without running), the seconds left, and the callback.
#pragma once

#include "engine/base/Ref.h"

#include <functional>

class TimeOutObj : public engine::Ref
{
public:
    static constexpr float kTolerance = 1e-6f; // seconds

    [[nodiscard]] static TimeOutObj* create(engine::Ref* owner, float seconds,
                                            std::function<void()> callback);

    engine::Ref* getOwner() const { return _owner; }
    // Subtracts the frame time; true when the time is now up.
    [[nodiscard]] bool advance(float dt);
    const std::function<void()>& getCallback() const { return _callback; }

private:
    TimeOutObj(engine::Ref* owner, float seconds, std::function<void()> callback);

    engine::Ref* _owner = nullptr;
    float _remaining = 0.0f;
    std::function<void()> _callback;
};
