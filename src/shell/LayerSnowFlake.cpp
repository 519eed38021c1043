#include "shell/LayerSnowFlake.h"

#include "shell/SnowFlake.h"
#include "storage/Setting.h"

#include "engine/base/Random.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scheduler.h"

#include <string>

namespace {

constexpr float kLeftMargin = 0.05f; // flakes start in [0.05 W, 0.9 W)
constexpr float kStartSpan = 0.85f;

// A fresh draw from the C generator, in [0, 1).
float nextFraction()
{
    return static_cast<float>(static_cast<double>(engine::random::nextC()) / 2147483648.0);
}

// vy first, then vx: the order of the draws is part of how a seeded run repeats.
void drawDrift(float& dx, float& dy)
{
    dy = -1.0f - nextFraction();
    dx = (2.0f * nextFraction() - 1.0f) * 0.5f;
}

// The schedule's key as a string made once: the key is too long for the short-string buffer, and
// the 300th flake unschedules by it in play.
const std::string& createKey()
{
    static const std::string key(LayerSnowFlake::kCreateKey);
    return key;
}

} // namespace

LayerSnowFlake* LayerSnowFlake::create()
{
    return engine::createAutoreleased(new LayerSnowFlake(),
                                      [&](LayerSnowFlake& layer) { return layer.init(); });
}

LayerSnowFlake::~LayerSnowFlake() = default;

bool LayerSnowFlake::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    // The flakes take the layer's colour (see applyNightLook).
    setCascadeColorEnabled(true);
    _flakes.reserve(kMaxFlakes);
    while (_flakes.size() < static_cast<size_t>(kMaxFlakes)) {
        SnowFlake* flake = SnowFlake::create();
        if (flake == nullptr) {
            break; // no frame: no flake will ever fall (logged by the engine)
        }
        _flakes.emplace_back(flake);
    }
    // Each flake joins the layer and runs its first action when it is handed out.
    reserveChildren(_flakes.size());
    getActionManager()->reserveTargets(_flakes.size());
    getScheduler()->reserveResumes(_flakes.size());
    scheduleCreation();
    return true;
}

void LayerSnowFlake::scheduleCreation()
{
    schedule([this](float dt) { updateCreateSnowflakes(dt); }, kCreateInterval, createKey());
}

void LayerSnowFlake::updateCreateSnowflakes(float /*dt*/)
{
    const engine::Size size = getContentSize();
    if (static_cast<size_t>(flakeCount) >= _flakes.size()) {
        // Without the frame no flake could be made; stop asking every 0.2 s.
        unschedule(createKey());
        return;
    }
    SnowFlake* flake = _flakes[static_cast<size_t>(flakeCount)].get();
    flake->prepareToFall();
    addChild(flake, kFlakeZOrder);
    flake->setPosition(size.width * kLeftMargin + size.width * nextFraction() * kStartSpan, size.height);
    flake->setScale(nextFraction() * 0.5f + 0.5f);
    float dx = 0.0f;
    float dy = 0.0f;
    drawDrift(dx, dy);
    flake->startFalling(engine::Vec2(dx, dy));
    if (flakeCount++ >= kMaxFlakes - 1) {
        unschedule(createKey());
    }
    flake->onCycleDone = [this](SnowFlake* f) { recycle(f); };
}

void LayerSnowFlake::recycle(SnowFlake* flake)
{
    if (flake->flakeState == SnowFlake::kStateFalling) {
        flake->stopAllActions();
        flake->startState1();
        return;
    }
    if (flake->flakeState != SnowFlake::kStateResting) {
        return;
    }
    flake->stopAllActions();
    flake->flakeState = SnowFlake::kStateFalling;
    const engine::Size size = getContentSize();
    float dx = 0.0f;
    float dy = 0.0f;
    drawDrift(dx, dy);
    flake->setPosition(size.width * kLeftMargin + size.width * nextFraction() * kStartSpan, size.height);
    flake->startFalling(engine::Vec2(dx, dy));
}

void LayerSnowFlake::selfShow()
{
    setVisible(Setting::getInstance()->isSnowOn());
}

void LayerSnowFlake::applyNightLook(bool night)
{
    setColor(night ? engine::Color3B::WHITE : kDayFlakeColour);
}

void LayerSnowFlake::resetSnowFlake()
{
    removeAllChildren();
    flakeCount = 0;
    unschedule(createKey());
    scheduleCreation();
}
