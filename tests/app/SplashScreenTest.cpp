// The splash on a drawn frame: white, with the logo faded in at the centre after a second. With
// $VEXEL_SCREENSHOT_DIR set the frame is saved there as PNG.
#include "app/SceneSplash.h"
#include "shell/SceneInterface.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(SplashScreen, LogoFadesInOnWhite)
{
    engine::test::TempDataDir data;
    engine::test::HeadlessRender render(540, 810);
    ASSERT_TRUE(render.ok());
    // Only the splash on screen: no overlay left by an earlier test, and no menu to go on to.
    engine::Director::getInstance()->setNotificationNode(nullptr);
    SceneInterface::setSceneProvider(nullptr);
    engine::Scene* splash = SceneSplash::createScene();
    ASSERT_NE(splash, nullptr);
    engine::Director::getInstance()->runWithScene(splash);
    render.step();
    const engine::Color4B centreAtStart = render.pixelAtDesign({768, 1152});
    for (int frame = 0; frame < 58; ++frame) {
        render.step();
    }
    if (const char* dir = std::getenv("VEXEL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(render.frame().saveToFile(std::string(dir) + "/splash.png", false));
    }
    const engine::Color4B corner = render.pixelAtDesign({20, 20});
    EXPECT_EQ(corner.r, 255);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 255);
    EXPECT_EQ(centreAtStart.r + centreAtStart.g + centreAtStart.b, 3 * 255); // the logo starts clear
    // The logo is drawn over the white somewhere within its middle once it has faded in.
    int coloured = 0;
    for (float x = 568; x <= 968; x += 20) {
        for (float y = 952; y <= 1352; y += 20) {
            const engine::Color4B p = render.pixelAtDesign({x, y});
            coloured += (p.r + p.g + p.b) < 3 * 230;
        }
    }
    EXPECT_GT(coloured, 20);
}
