// The end-game popup with the desktop host standing in for the ads: a watched rewarded video
// continues the game (the loading panel shows meanwhile), and the host-called entry points that
// report a reward reach the popup.
#include "PopupFixture.h"

#include "app/CallCPlus.h"
#include "app/UnityAdsJNI.h"
#include "engine/scene/Director.h"
#include "platform/DesktopHostBridge.h"
#include "platform/HostBridge.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "storage/GameEvents.h"

#include <gtest/gtest.h>

namespace popups::test {
namespace {

class PopupEndGameHostTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        platform::DesktopHostBridge::Callbacks callbacks;
        callbacks.rewardForUser = CallCPlus::rewardForUser;
        callbacks.shareClosed = CallCPlus::unblockGameOver;
        platform::setHostBridge(std::make_unique<platform::DesktopHostBridge>(callbacks));
        _log = std::make_unique<NotificationLog>(std::vector<std::string>{events::kResetThreeBlock}, &_clock);
        _popup = PopupEndGame::create(engine::Size(975, 975));
        PopupManager::getInstance()->showPopup(_popup, PopupPriorityQueue);
        stepSeconds(0.2f);
    }
    std::unique_ptr<NotificationLog> _log;
    PopupEndGame* _popup = nullptr;
};

TEST_F(PopupEndGameHostTest, TheDesktopHostsVideoContinuesTheGameWhenItEnds)
{
    ASSERT_TRUE(_popup->isContinueOffered());
    tapNode(_popup->getWatchVideoButton());
    // The loading panel shows while the video "plays", and goes when the reward comes.
    stepSeconds(platform::DesktopHostBridge::kRewardDelaySeconds - 0.1f);
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 0u);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), _popup);
    ASSERT_NE(_popup->getLoadingPanel(), nullptr);
    EXPECT_TRUE(_popup->getLoadingPanel()->isVisible());
    stepSeconds(0.2f);
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 1u);
    EXPECT_EQ(_popup->getLoadingPanel(), nullptr);
    stepSeconds(0.2f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
}

TEST_F(PopupEndGameHostTest, EitherRewardEntryPointReachesThePopup)
{
    UnityAdsJNI::reward("rewardedVideo");
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 1u);
    stepSeconds(0.2f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);

    PopupEndGame* second = PopupEndGame::create(engine::Size(975, 975));
    PopupManager::getInstance()->showPopup(second, PopupPriorityQueue);
    CallCPlus::rewardForUser();
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 2u);
}

} // namespace
} // namespace popups::test
