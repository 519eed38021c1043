// What surrounds the board on the playing screen: the banner strips, the pause and snow buttons,
// the snow, the share line and the screenshot, the scheduled checks and the clean-up.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ScreenShotShare.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "services/GameConfig.h"
#include "shell/LayerSnowFlake.h"
#include "shell/ManagerAll.h"
#include "shell/SnowFlake.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "support/GameScreen.h"
#include "support/RecordingHostBridge.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;
using platform::test::RecordingHostBridge;
using namespace engine::test;

// Expected both of the two strips and of the night background, so giving one of them another shade
// means splitting this constant.
constexpr engine::Color3B kDark{15, 15, 15};

class SceneLayout : public GameSceneTest
{
protected:
    // The cast gives null both for a missing image and for a node that is not a sprite, so either
    // one shows up as a failed name comparison instead of a crash.
    std::string frameOf(engine::Node* image) const
    {
        const auto* sprite = dynamic_cast<engine::Sprite*>(image);
        return sprite == nullptr ? "" : sprite->getSpriteFrameName();
    }
};

TEST_F(SceneLayout, StripsButtonsSnowAndShareLineAreWhereTheyBelong)
{
    // Set before the scene is made, because the button image and the layer's visibility are
    // checked with no event in between that could refresh them.
    Setting::getInstance()->setSnowOn(false);
    ASSERT_NE(makeScene(), nullptr);
    const engine::Size visible(1536, 2304);

    // Both strips start hidden and at full height; the banner check later shows and resizes the
    // bottom one.
    for (engine::LayerColor* strip : {scene()->getBottomStrip(), scene()->getTopStrip()}) {
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->getContentSize(), engine::Size(visible.width, 220));
        EXPECT_EQ(strip->getColor(), kDark);
        EXPECT_FALSE(strip->isVisible());
        EXPECT_EQ(strip->getLocalZOrder(), 1001);
        EXPECT_EQ(strip->getParent(), scene());
    }
    EXPECT_EQ(scene()->getBottomStrip()->getPosition(), Vec2(0, 0));
    // The offset is 200, not the strip's own height of 220: 2304 - 200 = 2104.
    EXPECT_EQ(scene()->getTopStrip()->getPosition(), Vec2(0, visible.height - 200));
    // Must stop the test on a mismatch, as the next line indexes the first child.
    ASSERT_EQ(scene()->getBottomStrip()->getChildren().size(), 1u);
    const auto* reserved = dynamic_cast<engine::Label*>(scene()->getBottomStrip()->getChildren()[0]);
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(reserved->getString(), "Reserved Ads");
    // Half of the width and half of the strip's 220, so the text sits in the middle of the strip:
    // (768, 110).
    EXPECT_EQ(reserved->getPosition(), Vec2(visible.width / 2, 110));
    EXPECT_EQ(reserved->getColor(), engine::Color3B(80, 80, 80));
    EXPECT_FALSE(reserved->isVisible());

    ASSERT_NE(scene()->getButtonMenu(), nullptr);
    EXPECT_EQ(scene()->getButtonMenu()->getLocalZOrder(), 2);
    MenuItemSpriteEx* pause = scene()->getPauseButton();
    MenuItemSpriteEx* snow = scene()->getSnowButton();
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(pause->getParent(), scene()->getButtonMenu());
    // 1536 - 100 = 1436 and 2304 / 2 + 960 = 2112; the snow button mirrors it at x = 100 on the
    // same height.
    EXPECT_EQ(pause->getPosition(), Vec2(visible.width - 100, visible.height / 2 + 960));
    EXPECT_EQ(snow->getPosition(), Vec2(100, visible.height / 2 + 960));
    EXPECT_EQ(pause->getColor(), engine::Color3B(125, 143, 208));
    EXPECT_EQ(snow->getColor(), engine::Color3B(224, 100, 89));
    EXPECT_EQ(frameOf(pause->getNormalImage()), "pause_btn.png");
    EXPECT_EQ(frameOf(pause->getSelectedImage()), "pause_btn.png");
    // Snow is off: the normal image says so.
    EXPECT_EQ(frameOf(snow->getNormalImage()), "snowoff.png");
    EXPECT_EQ(frameOf(snow->getSelectedImage()), "snowoff.png");

    LayerSnowFlake* flakes = scene()->getSnowLayer();
    ASSERT_NE(flakes, nullptr);
    // One below the strips' 1001 and far above the menu's 2; among siblings the higher order is
    // drawn later, so a strip covers the flakes.
    EXPECT_EQ(flakes->getLocalZOrder(), 1000);
    EXPECT_FALSE(flakes->isVisible());

    engine::Label* share = scene()->getShareLabel();
    ASSERT_NE(share, nullptr);
    // The line, on two lines when it does not fit on one, centred at the bottom of the picture.
    const std::string link = GameConfig::getInstance()->getShareLink();
    EXPECT_TRUE(share->getString() == "Download here: " + link ||
                share->getString() == "Download here:\n" + link)
        << share->getString();
    // Anchored at its bottom centre, the label has its lower edge at y = 40, and a second line
    // makes it grow upwards instead of out of the picture.
    EXPECT_EQ(share->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(share->getPosition(), Vec2(visible.width / 2, 40));
    EXPECT_EQ(share->getColor(), engine::Color3B::BLACK);
    EXPECT_FALSE(share->isVisible());
    // However long the link, the whole line is in the picture, clear of its edges.
    EXPECT_GE(share->getBoundingBox().getMinX(), 40.0f);
    EXPECT_LE(share->getBoundingBox().getMaxX(), visible.width - 40.0f);
    // The lower bound, 1536 / 3 = 512, keeps the margins above from being met by an empty line or
    // one shrunk until it cannot be read.
    EXPECT_GT(share->getBoundingBox().size.width, visible.width / 3);
}

// The button is pressed by two routes, a real tap and a direct call of its handler. Each must
// change the setting, the layer and the image together, and two presses lead back to the start.
TEST_F(SceneLayout, TheSnowButtonFlipsTheSettingTheLayerAndItsImageSilently)
{
    Setting::getInstance()->setSnowOn(true);
    ASSERT_NE(makeScene(), nullptr);
    MenuItemSpriteEx* snow = scene()->getSnowButton();
    ASSERT_NE(snow, nullptr);
    EXPECT_TRUE(scene()->getSnowLayer()->isVisible());
    EXPECT_EQ(frameOf(snow->getNormalImage()), "snowon.png");
    // Forgets the sounds made while the scene was built, so the check for silence at the end
    // covers the presses alone.
    audio()->clear();

    // The button's position is relative to its menu, while a tap takes world coordinates.
    tap(snow->getParent()->convertToWorldSpace(snow->getPosition()));
    EXPECT_FALSE(Setting::getInstance()->isSnowOn());
    EXPECT_FALSE(scene()->getSnowLayer()->isVisible());
    EXPECT_EQ(frameOf(snow->getNormalImage()), "snowoff.png");
    scene()->onBtnSnow(snow);
    EXPECT_TRUE(Setting::getInstance()->isSnowOn());
    EXPECT_TRUE(scene()->getSnowLayer()->isVisible());
    EXPECT_EQ(frameOf(snow->getNormalImage()), "snowon.png");
    EXPECT_TRUE(effects().empty());
    // A tap on the button picks no block and drops nothing.
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
}

TEST_F(SceneLayout, ThePauseButtonAnswers30PointsBeyondItsImageAndOpensThePausePopup)
{
    Setting::getInstance()->setSnowOn(true);
    ASSERT_NE(makeScene(), nullptr);
    MenuItemSpriteEx* pause = scene()->getPauseButton();
    ASSERT_NE(pause, nullptr);
    const engine::Rect box = pause->getBoundingBox(); // in the menu's coordinates, the layer's
    // Just outside the enlarged area nothing happens; just inside the popup opens.
    tap(Vec2(box.getMinX() - 31, box.getMidY()));
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    audio()->clear();
    tap(Vec2(box.getMinX() - 29, box.getMinY() - 29));
    EXPECT_NE(currentPopup<PopupPause>(), nullptr);
    // The snow is hidden while its setting is still on, which is why the resume below can bring it
    // back from the setting.
    EXPECT_FALSE(scene()->getSnowLayer()->isVisible());
    ASSERT_FALSE(effects().empty());
    EXPECT_EQ(effects().front(), "Sounds/button_click.mp3"); // then the popup's own opening sound
    // Resume brings the snow back as its setting says.
    engine::NotificationCenter::getInstance()->postNotification(events::kResumeGame);
    EXPECT_TRUE(scene()->getSnowLayer()->isVisible());
}

TEST_F(SceneLayout, TheBottomStripAndTheSnowsGroundFollowTheBannerWithinASecond)
{
    auto& host = RecordingHostBridge::install();
    // The answers are in place before the scene is made, so it starts without a banner, and the
    // later change has to be noticed by the scheduled check.
    host.setAnswer("getScreenRateGame", 0.5f);
    host.setAnswer("isBannerRecivedAndShow", false);
    Setting::getInstance()->setSnowLieOnBanner(true);
    ASSERT_NE(makeScene(), nullptr);
    engine::LayerColor* strip = scene()->getBottomStrip();

    host.setAnswer("isBannerRecivedAndShow", true);
    stepSeconds(1.0f);
    EXPECT_TRUE(strip->isVisible());
    // The full height times the host's rate: 220 * 0.5 = 110. The snow's ground gets the same
    // number, so flakes settle on the strip's upper edge.
    EXPECT_EQ(strip->getContentSize(), engine::Size(1536, 110));
    EXPECT_EQ(SnowFlake::gloGroundFlor, 110);

    host.setAnswer("isBannerRecivedAndShow", false);
    stepSeconds(1.0f);
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(SnowFlake::gloGroundFlor, 0);

    // With the setting off the ground is 0 and the strip is left as it is.
    host.setAnswer("isBannerRecivedAndShow", true);
    // Values the check would not leave there by itself: a ground of 220 must drop to 0, while the
    // strip, shown by hand, must keep both its visibility and the height of 110 from the first
    // round.
    SnowFlake::gloGroundFlor = 220;
    strip->setVisible(true);
    Setting::getInstance()->setSnowLieOnBanner(false);
    stepSeconds(1.0f);
    EXPECT_EQ(SnowFlake::gloGroundFlor, 0);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->getContentSize(), engine::Size(1536, 110));
}

TEST_F(SceneLayout, NoTileOnOfferIsCoveredByTheBottomStripWhateverTheBannerRatio)
{
    auto& host = RecordingHostBridge::install();
    host.setAnswer("isBannerRecivedAndShow", true);
    Setting::getInstance()->setSnowLieOnBanner(true);
    ASSERT_NE(makeScene(), nullptr);
    engine::LayerColor* strip = scene()->getBottomStrip();
    struct Case
    {
        float ratio;
        float stripHeight;
    };
    // The usual ratio keeps its 220; a larger banner's backdrop stops at the room under the tray.
    const Case cases[] = {{1.0f, 220.0f}, {1.5f, scene()->getRoomBelowTray()}};
    // Pins the cap to a number, since the case above takes it from the scene itself and would
    // follow a layout change unnoticed.
    EXPECT_FLOAT_EQ(scene()->getRoomBelowTray(), 237.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ratio " << c.ratio);
        host.setAnswer("getScreenRateGame", c.ratio);
        // The new ratio takes effect when the scheduled check next runs, so time must pass before
        // the strip is measured.
        stepSeconds(1.0f);
        ASSERT_TRUE(strip->isVisible());
        EXPECT_FLOAT_EQ(strip->getContentSize().height, c.stripHeight);
        EXPECT_EQ(SnowFlake::gloGroundFlor, static_cast<int>(c.stripHeight));
        const float stripTop = strip->convertToWorldSpace(Vec2(0.0f, strip->getContentSize().height)).y;
        // Runs from 0 up to Single, so a block type added after Single in the enum would not be
        // tried here.
        for (int type = 0; type <= static_cast<int>(BlockType::Single); ++type) {
            for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
                const auto shape = static_cast<BlockType>(type);
                // The same shape fills all three slots, so every slot is tried with each shape at
                // each quarter turn.
                offer({{shape, angle}, {shape, angle}, {shape, angle}});
                for (const BlockUI* block : tray()->getBlockList()) {
                    for (const TileUI* tile : block->getTileList()) {
                        // Compared tile by tile and in world coordinates, like the strip's top;
                        // touching the edge is allowed.
                        EXPECT_GE(tile->getWorldBoundingBox().getMinY(), stripTop)
                            << "block " << type << " at " << angle << " degrees";
                    }
                }
            }
        }
    }
}

TEST_F(SceneLayout, AScreenRateThatIsNoRatioGivesTheStripAndTheGroundTheirDefaultHeight)
{
    auto& host = RecordingHostBridge::install();
    host.setAnswer("isBannerRecivedAndShow", true);
    Setting::getInstance()->setSnowLieOnBanner(true);
    ASSERT_NE(makeScene(), nullptr);
    // Not a number, infinite, huge and negative. The huge one is finite, so a test for finiteness
    // alone would let it through: 9.7e6 * 220 is about 2.13e9. Unlike 1.5, which is cut to the
    // room under the tray, these are dropped for the default 220.
    for (const float rate :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 9.7e6f, -3.0f}) {
        SCOPED_TRACE(rate);
        host.setAnswer("getScreenRateGame", rate);
        // Cleared in each round, so that a 220 left by the round before cannot pass for a fresh
        // one.
        SnowFlake::gloGroundFlor = 0;
        stepSeconds(1.0f);
        EXPECT_EQ(scene()->getBottomStrip()->getContentSize(), engine::Size(1536, 220));
        EXPECT_EQ(SnowFlake::gloGroundFlor, 220);
    }
}

TEST_F(SceneLayout, AScreenshotLeavesOutTheTrayShowsTheShareLineAndIsSharedAfterTheNextFrame)
{
    auto& host = RecordingHostBridge::install();
    // A day colour unlike the white tiles and the black text, so single pixels tell which of the
    // three is there.
    Setting::getInstance()->setColorRemoteConfig(200, 100, 50);
    ASSERT_NE(makeScene(), nullptr);
    const std::string path =
        engine::FileUtils::getInstance()->getWritablePath() + ScreenShotShare::kScreenShotFile;
    // Drops the calls made while the scene was built; the share is counted from here.
    host.clear();

    // The picture is written before this call returns, as the file is looked for without a frame
    // in between; the share itself waits for the next frame.
    engine::NotificationCenter::getInstance()->postNotification(events::kScreenShot);
    EXPECT_TRUE(tray()->isVisible());
    EXPECT_TRUE(scene()->getShareLabel()->isVisible()); // until the next frame is drawn
    EXPECT_TRUE(host.callsTo("shareFB").empty());
    ASSERT_TRUE(std::filesystem::exists(path));

    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    ASSERT_EQ(image.getWidth(), 1536);
    ASSERT_EQ(image.getHeight(), 2304);
    const auto at = [&](const Vec2& design) {
        // Design y grows upwards and image rows grow downwards: y = 0 is row 2303 and y = 2303 is
        // row 0. The sizes asserted above make one point one pixel.
        return image.getPixel(static_cast<int>(design.x), 2303 - static_cast<int>(design.y));
    };
    // Saved without alpha: the background everywhere the tray would be.
    for (const BlockUI* block : tray()->getBlockList()) {
        const engine::Color4B pixel = at(homeOf(block));
        EXPECT_EQ(engine::Color3B(pixel.r, pixel.g, pixel.b), engine::Color3B(200, 100, 50));
        EXPECT_EQ(pixel.a, 255);
    }
    // The board's background tiles are there (white stand-ins over the orange background).
    EXPECT_EQ(at(Vec2(768, 1262)).g, 255);
    // The share line: dark text at the bottom of the picture.
    const engine::Rect label = scene()->getShareLabel()->getBoundingBox();
    int dark = 0;
    for (int y = static_cast<int>(label.getMinY()); y < static_cast<int>(label.getMaxY()); ++y) {
        for (int x = static_cast<int>(label.getMinX()); x < static_cast<int>(label.getMaxX()); ++x) {
            const engine::Color4B pixel = at(Vec2(static_cast<float>(x), static_cast<float>(y)));
            // The background (200, 100, 50) fails both limits, so what is counted is the black
            // text and those of its soft edges that are dark enough.
            dark += pixel.r < 100 && pixel.g < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 50);

    stepFrames(1);
    EXPECT_FALSE(scene()->getShareLabel()->isVisible());
    EXPECT_TRUE(tray()->isVisible());
    const auto shares = host.callsTo("shareFB");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(platform::test::textArguments(shares[0]), std::vector<std::string>{path});
    // Further frames must not send the share again: it is a one-time step, not a repeating one.
    stepFrames(2);
    EXPECT_EQ(host.callsTo("shareFB").size(), 1u);
}

TEST_F(SceneLayout, NightModeRefreshesOnEveryEntryAndTheModeNotificationKeepsTheShareLineOnTheSetting)
{
    Setting::getInstance()->setColorRemoteConfig(200, 100, 50);
    ASSERT_NE(makeScene(), nullptr);
    EXPECT_EQ(scene()->getShareLabel()->getColor(), engine::Color3B::BLACK);

    // Switched at night while the scene is off the stage: the next entry shows it.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    // Removing the child drops its parent's reference, which could be the last; this one keeps the
    // scene alive until it has been added again.
    scene()->retain();
    running->removeChild(scene());
    Setting::getInstance()->setEnableNightMode(true);
    running->addChild(scene());
    scene()->release();
    EXPECT_EQ(scene()->getBackgroundLayer()->getColor(), kDark);
    EXPECT_EQ(scene()->getShareLabel()->getColor(), engine::Color3B::WHITE);

    // The notification says day while the setting still says night. The background follows the
    // notification, the share line the setting, so the two part ways here on purpose.
    engine::NotificationCenter::getInstance()->postNotification(events::kChangeMode,
                                                                engine::Bool::create(false));
    EXPECT_EQ(scene()->getBackgroundLayer()->getColor(), engine::Color3B(200, 100, 50));
    EXPECT_EQ(scene()->getShareLabel()->getColor(), engine::Color3B::WHITE);
}

TEST_F(SceneLayout, ADayModeDeliveredAfterTheStartShowsWithinTwoSeconds)
{
    ASSERT_NE(makeScene(), nullptr);
    TileUI* cell = board()->getTileBackgroundList()[0];
    ASSERT_EQ(cell->getSpriteFrameName(), "tile_background.png");
    // Written behind the board's back, as the host's remote value arrives.
    engine::UserDefault::getInstance()->setIntegerForKey(Setting::kKeyBackgroundDayMode,
                                                         2 /* the second day background */);
    engine::UserDefault::getInstance()->setBoolForKey(Setting::kKeyAlreadySaveBackgroundDayMode, true);
    // Writing the values changes nothing on the board by itself; the scheduled check has to find
    // them.
    EXPECT_EQ(cell->getSpriteFrameName(), "tile_background.png");
    stepSeconds(2.0f);
    EXPECT_EQ(cell->getSpriteFrameName(), "tile_background2.png");
    // The check for the day mode ends once it has found a value, while the banner check goes on,
    // because a banner can come and go.
    EXPECT_FALSE(scene()->isScheduled("updateBackgroundDayModeLoaded"));
    EXPECT_TRUE(scene()->isScheduled("updateCheckBannerLoaded"));
}

TEST_F(SceneLayout, ADestroyedSceneHearsNoMoreNotificationsAndLeavesNoPointer)
{
    ASSERT_NE(makeScene(), nullptr);
    // Leaves a share waiting for the next frame, then the scene is taken away before that frame
    // comes.
    engine::NotificationCenter::getInstance()->postNotification(events::kScreenShot);
    engine::Director::getInstance()->getRunningScene()->removeChild(scene());
    stepFrames(2); // the pending share finds no scene and does nothing
    EXPECT_EQ(ManagerAll::sceneVexel, nullptr);
    // There is nothing to compare after these posts: the test holds if none of them reaches the
    // destroyed scene through an observer left registered.
    for (const char* name : {events::kResumeGame, events::kGoMenu, events::kReplayGame, events::kScreenShot,
                             events::kResetThreeBlock}) {
        engine::NotificationCenter::getInstance()->postNotification(name);
    }
    // Sent apart from the others because it carries the mode as an object.
    engine::NotificationCenter::getInstance()->postNotification(events::kChangeMode,
                                                                engine::Bool::create(true));
    stepFrames(2);
}

} // namespace
