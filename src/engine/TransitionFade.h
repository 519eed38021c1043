// Replaces the running scene through a colour: over the first half of the duration the old
// scene fades to the colour, over the second half the new one fades in from it.
//
// Order of events: the new scene enters when the transition starts (its onEnter), the old one
// gets onExitTransitionDidStart; at the midpoint the old one is hidden; at the end the old scene
// exits (onExit, without clean-up) and the new one gets onEnterTransitionDidFinish and becomes
// the running scene.
#pragma once

#include "engine/Scene.h"

namespace engine {

class TransitionFade : public Scene
{
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // Opacity of the colour over the screen now (0 to 255), for the renderer.
    uint8_t getCoverOpacity() const;
    const Color3B& getCoverColor() const { return _color; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentToWorld) override;

private:
    TransitionFade() = default;
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void finish();
    float _duration = 0.0f;
    float _elapsed = 0.0f;
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    Color3B _color;
    bool _finished = false;
};

} // namespace engine
