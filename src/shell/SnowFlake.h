// One flake of the snow effect: a sprite of the atlas frame "snowflakes.png" that its layer
// moves. While falling (state 0) it watches its own height every frame and, once it is fully
// below the bottom edge, hands itself to onCycleDone; the layer then rests it (state 1, out of
// sight, 5 s) and, when onCycleDone runs again, drops it anew from the top edge. Flakes are made
// once and reused, and so are their two actions (the fall and the rest): a flake that cycles
// allocates nothing. The layer that owns them makes them ahead and sets onCycleDone.
//
// gloGroundFlor is a shared height written by the banner notifications (the banner's top, 220,
// or the game scene's banner strip, 0 without one); the flakes themselves do not read it.
#pragma once

#include "engine/base/ProcessValue.h"
#include "engine/scene/Action.h"
#include "engine/scene/Sprite.h"

#include <cstdint>
#include <functional>

class SnowFlake : public engine::Sprite
{
public:
    static constexpr const char* kFrameName = "snowflakes.png";
    static constexpr float kRestSeconds = 5.0f;
    static constexpr float kFallStepSeconds = 0.01f; // one move of the repeated fall
    static constexpr int32_t kStateFalling = 0;
    static constexpr int32_t kStateResting = 1;

    static engine::ProcessValue<int32_t> gloGroundFlor;

    // nullptr when the frame is not in the frame cache (logged by the engine).
    [[nodiscard]] static SnowFlake* create();

    void update(float dt) override;
    void cleanup() override;
    // Stops the flake and rests it; after the rest onCycleDone runs with it.
    void startState1();
    // Ready to be dropped (again, after its layer was reset): falling, and watching its height
    // every frame once it is on stage.
    void prepareToFall();
    // Runs the flake's fall from where it stands: a move by `stepDelta` every kFallStepSeconds,
    // repeated forever.
    void startFalling(const engine::Vec2& stepDelta);

    // The flake's own actions, kept for its whole life and run again on every cycle.
    const engine::Action* getFallAction() const { return _fall.get(); }
    const engine::Action* getRestAction() const { return _rest.get(); }

    std::function<void(SnowFlake*)> onCycleDone;
    int32_t flakeState = kStateFalling;

protected:
    SnowFlake() = default;
    // The frame, the falling state, the two actions and the per-frame watch. (Not init(): the
    // sprite's own initialisation calls init() back.)
    [[nodiscard]] bool initFlake();

private:
    bool _watching = false; // the per-frame update is scheduled
    engine::RefPtr<engine::MoveBy> _fallStep;
    engine::RefPtr<engine::RepeatForever> _fall;
    engine::RefPtr<engine::Sequence> _rest;
};
