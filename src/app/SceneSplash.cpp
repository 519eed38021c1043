/*
 * Shows a logo on white and then asks the scene framework for the menu. The fade and the hold
 * start together and both last one second, so the change comes as the logo reaches full opacity.
 */
#include "app/SceneSplash.h"

#include "shell/UIHelper.h"

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

engine::Scene* SceneSplash::createScene()
{
    SceneSplash* layer = create();
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

SceneSplash* SceneSplash::create()
{
    return engine::createAutoreleased(new SceneSplash(), [&](SceneSplash& layer) { return layer.init(); });
}

bool SceneSplash::init()
{
    if (!SceneInterface::init()) {
        return false;
    }
    // Added before the logo, so that the white lies behind it.
    addChild(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255)));
    // A missing logo still leads on to the menu: the engine has logged the file.
    if (engine::Sprite* logo = engine::Sprite::create(kLogoFile)) {
        logo->setPosition(uiHelper->center);
        // Starts invisible, giving the fade-in its full range.
        logo->setOpacity(0);
        addChild(logo);
        logo->runAction(engine::EaseIn::create(engine::FadeIn::create(kLogoFadeSeconds), kLogoEaseRate));
    }
    // Run on the layer and not on the logo, so the menu follows even when there is no logo to
    // animate.
    runAction(
        engine::Sequence::create({engine::DelayTime::create(kHoldSeconds),
                                  engine::CallFunc::create([this] { prepareToChangeScene(SceneIDMenu); })}));
    return true;
}
