// The game scene's still layer over a session played through real touches, snow falling: every
// frame drawn with the layer's picture is, pixel for pixel, the frame its layers give drawn live,
// through the menu, the deals flying in, drags, drops, waves, the score, the pause popup, and the
// end of a game with its popup. Whatever changes in the layer must reach its picture, whichever
// node it is.
#include "AutoPlayer.h"
#include "DesktopLauncher.h"

#include "app/GameApplication.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "platform/DesktopHostBridge.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupManager.h"
#include "shell/LayerSnowFlake.h"
#include "shell/SceneInterface.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include "engine/gfx/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace engine::test;

SceneVexel* gameOnShow()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running == nullptr
               ? nullptr
               : dynamic_cast<SceneVexel*>(running->getChildByTag(SceneInterface::kMainLayerTag));
}

class StillLayerPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_render.ok());
        _render.renderer().setStillPicturesEnabled(true);
        engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
        platform::setHostBridge(DesktopLauncher::makeHostBridge());
    }

    // One frame, and the same state drawn again with every layer live.
    void step()
    {
        _render.step();
        const engine::Renderer::FrameStats stats = _render.renderer().getLastFrameStats();
        ++_frames;
        _pictured += stats.stillPicturesShown > 0 ? 1 : 0;
        engine::Renderer& renderer = _render.renderer();
        engine::Director* director = engine::Director::getInstance();
        renderer.setStillPicturesEnabled(false);
        renderer.drawFrame(director->getRunningScene(), director->getNotificationNode());
        ASSERT_TRUE(renderer.readFrame(_live));
        renderer.setStillPicturesEnabled(true);
        const engine::Image& shown = _render.frame();
        ASSERT_EQ(shown.getDataLen(), _live.getDataLen());
        for (size_t i = 0; i < shown.getDataLen(); ++i) {
            if (shown.getData()[i] != _live.getData()[i]) {
                if (_differing++ == 0) {
                    _firstDifference =
                        "frame " + std::to_string(_frames) + ", pixel " + std::to_string(i / 4) +
                        (stats.stillPicturesShown > 0 ? ", the picture shown" : ", drawn live");
                }
                break;
            }
        }
    }

    // 1536 x 2304 at a sixth: the letterboxing the desktop window never has is not in the way.
    HeadlessRender _render{256, 384};
    TempDataDir _data;
    engine::Image _live;
    int _frames = 0;
    int _pictured = 0;
    int _differing = 0;
    std::string _firstDifference;
};

TEST_F(StillLayerPlay, EveryFrameOfASessionIsTheFrameOfItsLayersDrawnLive)
{
    Setting::getInstance()->setSnowOn(true);
    GameApplication application;
    application.setSeed(7);
    ASSERT_TRUE(application.applicationDidFinishLaunching());
    AutoPlayer player(30);
    for (int i = 0; i < 12000 && !player.isDone() && !HasFatalFailure(); ++i) {
        step();
        player.onFrame();
    }
    EXPECT_TRUE(player.isDone()) << player.dropsMade() << " drops made";

    // The pause popup over the still layer, opening and open, and resumed.
    SceneVexel* game = gameOnShow();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getStillLayer(), nullptr);
    EXPECT_EQ(game->getSnowLayer()->getParent(), game) << "the snow falls over the picture, live";
    EXPECT_EQ(game->getBoard()->getParent(), game->getStillLayer());
    const engine::Size button = game->getPauseButton()->getContentSize();
    tap(game->getPauseButton()->convertToWorldSpace(engine::Vec2(button.width / 2, button.height / 2)));
    for (int i = 0; i < 60; ++i) {
        step();
    }
    EXPECT_NE(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    PopupManager::getInstance()->cancelAll(false);
    for (int i = 0; i < 60; ++i) {
        step();
    }
    // The end of the game: the strips, the snow and the banner go, the end-game popup comes.
    game->delayShowPopupEndGame();
    for (int i = 0; i < 120; ++i) {
        step();
    }
    EXPECT_NE(PopupManager::getInstance()->getCurrentPopup(), nullptr);

    EXPECT_EQ(_differing, 0) << _differing << " of " << _frames << " frames differ from live ones, first "
                             << _firstDifference;
    // The player drags or the tiles move in most frames; between them the layer rests.
    EXPECT_GT(_pictured, _frames / 5)
        << "the still layer was a picture in " << _pictured << " of " << _frames << " frames";
}

} // namespace
