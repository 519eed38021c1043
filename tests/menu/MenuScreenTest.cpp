// What the menu, the splash and the snow look like on a drawn frame: background colours by day
// and at night, the play panel, the trophy, the logo on white, and flakes over the screen. With
// $VEXEL_SCREENSHOT_DIR set the frames are also saved there as PNG, to be looked at.
#include "menu/SceneMenu.h"

#include "shell/LayerSnowFlake.h"
#include "shell/SceneInterface.h"
#include "storage/Setting.h"

#include "engine/base/Random.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class MenuScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_render.ok());
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"));
        Setting::getInstance()->setColorRemoteConfig(255, 255, 255);
    }

    SceneMenu* showMenu()
    {
        engine::Scene* scene = SceneMenu::createScene();
        engine::Director::getInstance()->runWithScene(scene);
        _render.step();
        return dynamic_cast<SceneMenu*>(scene->getChildByTag(SceneInterface::kMainLayerTag));
    }
    void save(const std::string& name) const
    {
        if (const char* dir = std::getenv("VEXEL_SCREENSHOT_DIR")) {
            EXPECT_TRUE(_render.frame().saveToFile(std::string(dir) + "/" + name, false));
        }
    }
    static bool near(const engine::Color4B& pixel, const engine::Color3B& colour, int tolerance = 6)
    {
        return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
               std::abs(pixel.b - colour.b) <= tolerance;
    }

    engine::test::TempDataDir _data;
    engine::test::HeadlessRender _render{540, 810};
};

} // namespace

TEST_F(MenuScreenTest, DayMenuShowsTheRemoteColourThePanelsAndTheTrophy)
{
    Setting::getInstance()->setEnableNightMode(false);
    showMenu();
    save("menu_day.png");
    EXPECT_TRUE(near(_render.pixelAtDesign({40, 2260}), {255, 255, 255}));
    // The play panel's green beside the arrow, the sound panel's pink in its corner area.
    EXPECT_TRUE(near(_render.pixelAtDesign({450, 1477}), {150, 220, 85}, 12));
    EXPECT_TRUE(near(_render.pixelAtDesign({330, 680}), {251, 122, 134}, 12));
    // Something drawn where the trophy hangs.
    EXPECT_FALSE(near(_render.pixelAtDesign({768, 2000}), {255, 255, 255}, 2));
}

TEST_F(MenuScreenTest, NightMenuIsDark)
{
    Setting::getInstance()->setEnableNightMode(true);
    showMenu();
    save("menu_night.png");
    EXPECT_TRUE(near(_render.pixelAtDesign({40, 2260}), SceneMenu::kDark));
    EXPECT_TRUE(near(_render.pixelAtDesign({450, 1477}), {150, 220, 85}, 12));
}

TEST_F(MenuScreenTest, SnowFallsOverTheMenu)
{
    Setting::getInstance()->setEnableNightMode(true);
    engine::random::seedC(7);
    SceneMenu* menu = showMenu();
    LayerSnowFlake* snow = LayerSnowFlake::create();
    menu->addChild(snow, 1000);
    for (int frame = 0; frame < 60 * 20; ++frame) {
        engine::Director::getInstance()->step(1.0f / 60.0f);
    }
    _render.step();
    save("menu_snow.png");
    EXPECT_EQ(snow->getFlakeCount(), 100);
    // Flakes are white on the dark background: some light pixels over the empty band at the top.
    int light = 0;
    for (int x = 0; x < 540; x += 2) {
        for (int y = 0; y < 100; y += 2) {
            light += _render.pixelAt(x, y).r > 120;
        }
    }
    EXPECT_GT(light, 10);
}
