// The screen's reference points for layout: the visible size and nine anchor points, read once
// from the director when the single instance is made (at the latest by the first scene's
// initialisation) and never changed after, so every scene lays out from the same numbers.
// Never destroyed.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"

namespace engine {
class Node;
}

class UIHelper
{
public:
    static UIHelper* getInstance();

    // The scale that makes `sprite` cover the whole visible area (the larger ratio), and the one
    // that fits it inside (the smaller); both read the visible size at the time of the call.
    // Named by the behaviour; the game calls neither (tests do).
    static float getBackgroundScale(const engine::Node* sprite);
    static float getScaleToFit(const engine::Node* sprite);

    const engine::Size visibleSize;
    const engine::Vec2 topLeft;
    const engine::Vec2 topRight;
    const engine::Vec2 bottomLeft;
    const engine::Vec2 bottomRight;
    const engine::Vec2 middleLeft;
    const engine::Vec2 middleRight;
    const engine::Vec2 topCenter;
    const engine::Vec2 bottomCenter;
    const engine::Vec2 center;

    UIHelper(const UIHelper&) = delete;
    UIHelper& operator=(const UIHelper&) = delete;

private:
    friend class engine::ProcessSingleton<UIHelper>;
    // Measures the director's visible size.
    UIHelper();
    explicit UIHelper(const engine::Size& visible);
};
