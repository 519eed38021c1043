#include "PopupFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "popups/Toast.h"

#include <gtest/gtest.h>

namespace popups::test {
namespace {

using ToastTest = PopupTest;

TEST_F(ToastTest, ShowsAtTheBottomAboveThePopupsForTwoSecondsThenGoes)
{
    PopupManager::getInstance()->showPopup(PopupPause::create(engine::Size(975, 975)), PopupPriorityQueue);
    Toast* toast = Toast::show("No app store on the desktop:\nthank you for playing!");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(Toast::current(), toast);
    EXPECT_EQ(toast->getParent(), engine::Director::getInstance()->getNotificationNode())
        << "above every scene";
    EXPECT_GT(toast->getLocalZOrder(), PopupManager::getInstance()->getCurrentPopup()->getLocalZOrder());
    EXPECT_EQ(toast->getLabel()->getString(), "No app store on the desktop:\nthank you for playing!");
    EXPECT_EQ(toast->getLabel()->getLineCount(), 2u);
    EXPECT_FLOAT_EQ(toast->getPosition().x, 768.0f);
    EXPECT_FLOAT_EQ(toast->getPosition().y, Toast::kBottomGap);

    stepSeconds(Toast::kFadeSeconds);
    EXPECT_EQ(toast->getDisplayedOpacity(), 255);
    stepSeconds(Toast::kShowSeconds - Toast::kFadeSeconds - 0.05f);
    EXPECT_EQ(Toast::current(), toast) << "still there at 1.95 s";
    stepSeconds(0.1f);
    EXPECT_EQ(Toast::current(), nullptr) << "gone at 2.05 s";
}

TEST_F(ToastTest, ANewToastReplacesTheOneOnShowAndRunsItsOwnTwoSeconds)
{
    Toast::show("first");
    stepSeconds(1.5f);
    Toast* second = Toast::show("second");
    ASSERT_NE(second, nullptr);
    int toasts = 0;
    for (engine::Node* child : engine::Director::getInstance()->getNotificationNode()->getChildren()) {
        toasts += dynamic_cast<Toast*>(child) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(toasts, 1);
    stepSeconds(1.9f);
    EXPECT_EQ(Toast::current(), second);
    stepSeconds(0.2f);
    EXPECT_EQ(Toast::current(), nullptr);
}

TEST_F(ToastTest, TakesNoTouchFromWhatLiesUnderIt)
{
    auto* pause = PopupPause::create(engine::Size(975, 975));
    PopupManager::getInstance()->showPopup(pause, PopupPriorityQueue);
    stepSeconds(0.2f);
    // A toast long enough to lie over the resume tile's button, as wide as the screen allows.
    Toast* toast = Toast::show(std::string(200, 'x'));
    ASSERT_NE(toast, nullptr);
    toast->setPosition(centreOnScreen(pause->getResumeButton()));
    tapNode(pause->getResumeButton());
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "the tap resumed the game";
    EXPECT_LE(toast->getContentSize().width, 1536.0f - 2.0f * Toast::kMargin);
}

} // namespace
} // namespace popups::test
