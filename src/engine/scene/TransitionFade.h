// Replaces the running scene through a colour: over the first half of the duration the old
// scene fades to the colour, over the second half the new one fades in from it.
//
// Order of events: the new scene enters when the transition starts (its onEnter), the old one
// gets onExitTransitionDidStart; at the midpoint the old one is hidden; at the end the old scene
// exits (onExit, without clean-up) and is shown again (kept scenes come back visible), and the new
// one gets onEnterTransitionDidFinish and becomes the running scene.
//
// The old scene is the director's running scene at the moment the transition starts (set by the
// director, so getOutScene() is nullptr before). The transition advances in the scheduler phase
// of the frame through its own per-frame update; a zero duration ends in the first frame. Scene-
// graph touch listeners inside either scene do not hear touches while the fade runs.
#pragma once

#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene
{
public:
    [[nodiscard]] static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // Opacity of the colour over the screen now (0 to 255), for the renderer.
    uint8_t getCoverOpacity() const;
    const Color3B& getCoverColor() const { return _color; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    // Draws the old scene during the first half and the new one during the second; the renderer
    // lays the cover colour over it.
    void visit(DrawList* drawList, const AffineTransform& parentToWorld) override;
    bool isFinished() const { return _finished; }

private:
    friend class Director;
    TransitionFade() = default;
    [[nodiscard]] bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void setOutScene(Scene* scene);
    void finish();
    float _duration = 0.0f;
    double _elapsed = 0.0;
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    Color3B _color;
    bool _finished = false;
    bool _outWasVisible = true;
    bool _outHidden = false;
};

} // namespace engine
