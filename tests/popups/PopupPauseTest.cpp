// The pause popup: what each button posts and when, the images that show the settings, and the
// popup leaving the screen.
#include "PopupFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"

#include <gtest/gtest.h>

namespace popups::test {
namespace {

// Gives the frame name only if both images are sprites showing the same frame. Otherwise the text
// returned matches no file name, so a button whose pressed image was not switched along with the
// normal one fails the comparison.
std::string frameOf(const MenuItemSpriteEx* button)
{
    const auto* normal = dynamic_cast<const engine::Sprite*>(button->getNormalImage());
    const auto* selected = dynamic_cast<const engine::Sprite*>(button->getSelectedImage());
    if (!normal || !selected || normal->getSpriteFrameName() != selected->getSpriteFrameName()) {
        return "images differ";
    }
    return normal->getSpriteFrameName();
}

class PopupPauseTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Fixes the mode before the popup is created, because the mode button's image depends on
        // it.
        Setting::getInstance()->setEnableNightMode(false);
        _popup = PopupPause::create(engine::Size(975, 975));
        ASSERT_NE(_popup, nullptr);
        PopupManager::getInstance()->showPopup(_popup, PopupPriorityQueue);
        // Lets the 0.15 s opening finish, so taps and positions are measured at full scale.
        stepSeconds(0.2f);
        // Created after the popup is shown, so it holds only what the presses post. It shares the
        // fixture's clock, which lets a test compare the time of an entry with now().
        _log = std::make_unique<NotificationLog>(
            std::vector<std::string>{events::kGoMenu, events::kReplayGame, events::kChangeMode,
                                     events::kResumeGame},
            &_clock);
    }
    // Not owned here. After the popup has closed, the tests may compare this pointer but must not
    // follow it.
    PopupPause* _popup = nullptr;
    std::unique_ptr<NotificationLog> _log;
};

TEST_F(PopupPauseTest, TilesAndCornerTogglesSitWhereThePlayerExpectsThem)
{
    struct Case
    {
        MenuItemSpriteEx* button;
        engine::Vec2 screen;
        std::string frame;
    };
    // The four tiles sit 249.5 across and 249 up or down from the centre (768, 1152). The toggles
    // sit 150 in from the top corners; y grows upwards, so the top is 2304 - 150.
    const Case cases[] = {
        {_popup->getHomeButton(), {768 - 249.5f, 1152 + 249}, "home_btn.png"},
        {_popup->getReplayButton(), {768 + 249.5f, 1152 + 249}, "replay_btn.png"},
        {_popup->getModeButton(), {768 - 249.5f, 1152 - 249}, "night_btn.png"},
        {_popup->getResumeButton(), {768 + 249.5f, 1152 - 249}, "play_btn.png"},
        {_popup->getSoundButton(), {150, 2304 - 150}, "sound_on_btn.png"},
        {_popup->getMusicButton(), {1536 - 150, 2304 - 150}, "music_on_btn.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        ASSERT_NE(c.button, nullptr);
        EXPECT_NEAR(centreOnScreen(c.button).x, c.screen.x, 0.01f);
        EXPECT_NEAR(centreOnScreen(c.button).y, c.screen.y, 0.01f);
        EXPECT_EQ(frameOf(c.button), c.frame);
    }
}

TEST_F(PopupPauseTest, HomeAsksForAnInterstitialAndPostsOnceAfterTwoHundredthsOfASecond)
{
    tapNode(_popup->getHomeButton());
    stepSeconds(0.005f);
    tapNode(_popup->getHomeButton()); // a second press while the first waits
    // 0.005 + 0.014 = 0.019 s since the first press, just short of the 0.02 s wait. The next 0.001
    // s completes it, which shows that the second press neither restarts the wait nor adds another
    // post.
    stepSeconds(0.014f);
    EXPECT_EQ(_log->count(events::kGoMenu), 0u);
    EXPECT_TRUE(_host->callsTo("showInterstitialAdmob").empty());
    stepSeconds(0.001f);
    EXPECT_EQ(_log->count(events::kGoMenu), 1u);
    EXPECT_EQ(_host->callsTo("showInterstitialAdmob").size(), 1u);
    // The close animation takes 0.15 s from the frame of the call.
    stepSeconds(0.14f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), _popup);
    stepSeconds(0.01f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    // Long enough for a post from the second press to turn up, had it been queued.
    stepSeconds(0.5f);
    EXPECT_EQ(_log->count(events::kGoMenu), 1u);
    EXPECT_EQ(_log->count(events::kReplayGame), 0u);
}

TEST_F(PopupPauseTest, ReplayPostsOnceAfterTwoHundredthsOfASecondWithoutAnAd)
{
    tapNode(_popup->getReplayButton());
    // Pressed twice with no time between, so the single post checked below shows that the repeat
    // is ignored.
    tapNode(_popup->getReplayButton());
    stepSeconds(0.019f);
    EXPECT_EQ(_log->count(events::kReplayGame), 0u);
    stepSeconds(0.001f);
    EXPECT_EQ(_log->count(events::kReplayGame), 1u);
    // Covers the 0.15 s close animation as well as any late second post.
    stepSeconds(0.5f);
    EXPECT_EQ(_log->count(events::kReplayGame), 1u);
    EXPECT_TRUE(_host->callsTo("showInterstitialAdmob").empty());
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
}

TEST_F(PopupPauseTest, ModeFlipsNightModeShowsTheOtherModeAndStaysOpen)
{
    // Taken before the tap. No time is stepped in between, so the entry must carry exactly this
    // time.
    const double pressed = now();
    tapNode(_popup->getModeButton());
    EXPECT_TRUE(Setting::getInstance()->isNightMode());
    // The button shows the mode a press leads to, not the one in force: a sun at night, a moon
    // button by day.
    EXPECT_EQ(frameOf(_popup->getModeButton()), "sun_btn.png");
    tapNode(_popup->getModeButton());
    EXPECT_FALSE(Setting::getInstance()->isNightMode());
    EXPECT_EQ(frameOf(_popup->getModeButton()), "night_btn.png");
    ASSERT_EQ(_log->entries().size(), 2u);
    // The notification carries the new night setting: true after the first press, false after the
    // second.
    EXPECT_TRUE(_log->entries()[0].boolValue);
    EXPECT_FALSE(_log->entries()[1].boolValue);
    EXPECT_DOUBLE_EQ(_log->entries()[0].time, pressed); // at once
    stepSeconds(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), _popup);
}

TEST_F(PopupPauseTest, SoundAndMusicTogglesShowTheSettingInForce)
{
    Setting* setting = Setting::getInstance();
    tapNode(_popup->getSoundButton());
    EXPECT_FALSE(setting->isSoundEnabled());
    EXPECT_EQ(frameOf(_popup->getSoundButton()), "sound_off_btn.png");
    tapNode(_popup->getSoundButton());
    EXPECT_TRUE(setting->isSoundEnabled());
    EXPECT_EQ(frameOf(_popup->getSoundButton()), "sound_on_btn.png");

    tapNode(_popup->getMusicButton());
    EXPECT_FALSE(setting->isMusicEnabled());
    EXPECT_EQ(frameOf(_popup->getMusicButton()), "music_off_btn.png");
    tapNode(_popup->getMusicButton());
    EXPECT_TRUE(setting->isMusicEnabled());
    EXPECT_EQ(frameOf(_popup->getMusicButton()), "music_on_btn.png");
    // The toggles act on the settings alone; none of the four watched events may be posted.
    EXPECT_TRUE(_log->entries().empty());
}

TEST_F(PopupPauseTest, ResumePostsAtOnceAndThePopupLeavesAfterItsAnimation)
{
    tapNode(_popup->getResumeButton());
    // Checked without stepping time: unlike home and replay, resume has no 0.02 s wait. The popup
    // itself remains current until its close animation has run.
    EXPECT_EQ(_log->names(), (std::vector<std::string>{events::kResumeGame}));
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), _popup);
    stepSeconds(0.16f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
}

TEST_F(PopupPauseTest, TheModeButtonOfANewPopupShowsTheModeAPressSwitchesTo)
{
    Setting::getInstance()->setEnableNightMode(true);
    PopupPause* night = PopupPause::create(engine::Size(975, 975));
    // This popup is never handed to the manager, so the test has to hold the reference itself.
    engine::RefPtr<PopupPause> keep(night);
    EXPECT_EQ(frameOf(night->getModeButton()), "sun_btn.png");
}

} // namespace
} // namespace popups::test
