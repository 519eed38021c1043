// Falling snow over a screen: a full-screen layer that makes one SnowFlake every 0.2 s up to 300
// and then recycles them forever. Each flake starts on the top edge at a random x in
// [0.05 W, 0.9 W) with a random scale in [0.5, 1), falls 100 to 200 points a second with up to 50
// points a second of sideways drift, rests out of sight for 5 s once below the bottom edge, and
// falls again from a new point on the top edge. The 300 flakes are made with the layer, so the
// snow allocates nothing in play, neither while it builds up nor after.
//
// How a scene uses it:
//
//   LayerSnowFlake* snow = LayerSnowFlake::create();   // nullptr only if the engine layer fails
//   addChild(snow, 1000);                              // over the content it snows on
//   snow->selfShow();                                  // visible exactly when the snow setting is on
//   ...
//   snow->setVisible(false);                           // hide it (a popup opens): flakes go on
//   snow->resetSnowFlake();                            // a new game: no flakes, creation restarts
//   snow->applyNightLook(night);                       // white flakes at night, grey-blue by day
//
// Hiding the layer never stops it: flakes are still made and recycled, and showing it again
// shows them where they are. The layer draws from the atlas frame "snowflakes.png", so the global
// atlas must be loaded. Its scheduled calls run while it is on stage. Flakes are its children.
#pragma once

#include "engine/scene/Scene.h"

#include <cstdint>
#include <vector>

class SnowFlake;

class LayerSnowFlake : public engine::Layer
{
public:
    static constexpr int32_t kMaxFlakes = 300;
    static constexpr float kCreateInterval = 0.2f;
    static constexpr int kFlakeZOrder = 10000;
    static constexpr const char* kCreateKey = "updateCreateSnowflakes";
    // White flakes are lost on the light day background: by day they fall in a light grey-blue
    // (about 2.5 : 1 against white), at night in white.
    static constexpr engine::Color3B kDayFlakeColour{140, 164, 204};

    [[nodiscard]] static LayerSnowFlake* create();
    ~LayerSnowFlake() override;

    [[nodiscard]] bool init() override;
    // Makes one flake; the 300th ends the creation schedule.
    void updateCreateSnowflakes(float dt);
    // Visible exactly when the snow setting is on.
    void selfShow();
    // Removes every flake and starts creation again from none.
    void resetSnowFlake();
    // The flakes' colour for a night or a day background; the flakes themselves (their number,
    // places, speeds and timing) are left as they are.
    void applyNightLook(bool night);

    int32_t getFlakeCount() const { return flakeCount; }

protected:
    LayerSnowFlake() = default;

private:
    void scheduleCreation();
    // The flake's turn: a fallen flake rests, a rested one falls again from the top edge.
    void recycle(SnowFlake* flake);

    int32_t flakeCount = 0;
    // All the flakes there will ever be, made with the layer: each tick hands the next one out,
    // so the snow allocates nothing while it builds up either, and a reset hands them out again.
    std::vector<engine::RefPtr<SnowFlake>> _flakes;
};
