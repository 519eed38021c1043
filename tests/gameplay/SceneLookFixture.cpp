/*
 * Builds a headless renderer of the requested size with the generated atlas, then puts a real game
 * scene on stage and advances it by rendered frames. The order matters: SetUp makes the renderer
 * that steps uses, and showScene fills the scene pointer that setNight works on.
 */
#include "SceneLookFixture.h"

#include "gameplay/SceneVexel.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/GameScreen.h"
#include "support/HeadlessRender.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace gameplay_test {

SceneLookTest::SceneLookTest(int width, int height) : _width(width), _height(height)
{
}

// Defined here because deleting the renderer through its unique_ptr needs the full HeadlessRender
// type, which the header only declares.
SceneLookTest::~SceneLookTest() = default;

void SceneLookTest::SetUp()
{
    _render = std::make_unique<engine::test::HeadlessRender>(_width, _height);
    ASSERT_TRUE(_render->ok());
    ASSERT_TRUE(engine::test::loadGeneratedAtlas()) << "the generated atlas is missing (build vexel_assets)";
}

void SceneLookTest::showScene()
{
    engine::test::runEmptyScene();
    _scene = SceneVexel::create();
    ASSERT_NE(_scene, nullptr);
    engine::Director::getInstance()->getRunningScene()->addChild(_scene);
    steps(60);
}

void SceneLookTest::steps(int frames)
{
    for (int i = 0; i < frames; ++i) {
        _render->step();
    }
}

void SceneLookTest::setNight(bool night)
{
    Setting::getInstance()->setEnableNightMode(night);
    _scene->updateStatusBackground();
    steps(2);
}

} // namespace gameplay_test
