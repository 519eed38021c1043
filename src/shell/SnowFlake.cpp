/*
 * Takes a flake through falling and resting, with onCycleDone marking the end of both phases.
 * update() raises it below the bottom edge, and the rest sequence raises it after its delay. The
 * receiver tells the two apart by flakeState.
 */
#include "shell/SnowFlake.h"

engine::ProcessValue<int32_t> SnowFlake::gloGroundFlor{0};

SnowFlake* SnowFlake::create()
{
    return engine::createAutoreleased(new SnowFlake(), [&](SnowFlake& flake) { return flake.initFlake(); });
}

bool SnowFlake::initFlake()
{
    if (!engine::Sprite::initWithSpriteFrameName(kFrameName)) {
        return false;
    }
    // The zero move is a placeholder: startFalling() sets the real delta on this same object.
    _fallStep = engine::MoveBy::create(kFallStepSeconds, engine::Vec2());
    _fall = engine::RepeatForever::create(_fallStep.get());
    _rest =
        engine::Sequence::create({engine::DelayTime::create(kRestSeconds), engine::CallFunc::create([this] {
                                      if (onCycleDone) {
                                          onCycleDone(this);
                                      }
                                  })});
    if (!_fall || !_rest) {
        return false;
    }
    prepareToFall();
    return true;
}

void SnowFlake::prepareToFall()
{
    flakeState = kStateFalling;
    if (!_watching) {
        scheduleUpdate();
        _watching = true;
    }
}

void SnowFlake::cleanup()
{
    engine::Sprite::cleanup();
    // Lets the next prepareToFall() schedule update() again.
    _watching = false;
}

void SnowFlake::update(float /*dt*/)
{
    // Only a falling flake looks for the bottom edge: a resting one waits out of sight.
    if (flakeState != kStateFalling) {
        return;
    }
    // A flake 20 high passes at y = -10. The callback must change the state or move the flake, or
    // it runs again next frame.
    if (getPositionY() <= -0.5f * getContentSize().height && onCycleDone) {
        onCycleDone(this);
    }
}

void SnowFlake::startState1()
{
    stopAllActions();
    flakeState = kStateResting;
    runAction(_rest.get());
}

void SnowFlake::startFalling(const engine::Vec2& stepDelta)
{
    // A delta of (0, -2) per 0.01 s falls 200 units a second. flakeState is not set here, so a
    // rested flake needs prepareToFall() too.
    _fallStep->setDelta(stepDelta);
    runAction(_fall.get());
}
