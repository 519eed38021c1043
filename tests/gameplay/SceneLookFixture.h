// The real game scene drawn headless, with the generated atlas and fonts, for the tests that
// sample what a player sees (GameSceneTest's stand-in frames would show as white squares).
#pragma once

#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>

class SceneVexel;
namespace engine::test {
class HeadlessRender;
}

namespace gameplay_test {

// The game scene drawn at `width` x `height` pixels.
class SceneLookTest : public ::testing::Test
{
protected:
    SceneLookTest(int width, int height);
    ~SceneLookTest() override;
    void SetUp() override;

    // The game scene on a fresh running scene, drawn for a second.
    void showScene();
    void steps(int frames);
    // Night mode switched in the settings and shown, as on entering the scene.
    void setNight(bool night);

    engine::test::TempDataDir _data;
    std::unique_ptr<engine::test::HeadlessRender> _render;
    SceneVexel* _scene = nullptr;

private:
    int _width;
    int _height;
};

} // namespace gameplay_test
