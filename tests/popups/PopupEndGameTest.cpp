// The end-game popup: its layout, the continue offer by the rewarded-video rules, the leave
// buttons and their delays, the screenshot block, the view button, the rewarded-video path and
// the discarded saved game.
#include "PopupFixture.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupPause.h"
#include "services/AdmobUtility.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include <gtest/gtest.h>

namespace popups::test {
namespace {

// Box size that each popup in these tests is built with. The header test derives the panel's top
// edge from it, so changing the height here changes what that test must expect.
const engine::Size kBox(975, 975);

class PopupEndGameTest : public PopupTest
{
protected:
    // The base set-up must run first, because it installs the recording host and the popup manager
    // that showEndGame uses. The log is registered before a popup exists, so it also catches what
    // a popup posts while it is being built.
    void SetUp() override
    {
        PopupTest::SetUp();
        _log = std::make_unique<NotificationLog>(
            std::vector<std::string>{events::kGoMenu, events::kReplayGame, events::kScreenShot,
                                     events::kChangeMode, events::kResetThreeBlock, events::kSend},
            &_clock);
    }
    // Builds and shows the popup with a rewarded video loaded or not and `shown` videos started
    // in this game.
    PopupEndGame* showEndGame(bool videoLoaded, int shown)
    {
        // The host's answer and the shown count are in place before create, so the popup sees them
        // from its construction on.
        _host->setAnswer("isRewardVideoLoaded", videoLoaded);
        AdmobUtility::getInstance()->setCountRewardedVideoShown(shown);
        PopupEndGame* popup = PopupEndGame::create(kBox);
        // EXPECT rather than ASSERT, since ASSERT macros return without a value and cannot be used
        // in a function that returns a pointer.
        EXPECT_NE(popup, nullptr);
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
        // Lets the popup come to rest, because the tests read exact screen positions from it and
        // tap at them.
        stepSeconds(0.2f);
        return popup;
    }
    std::unique_ptr<NotificationLog> _log;
};

// Runs each combination of loaded video and shown count, then taps the button even when it is
// hidden, to prove that a withheld offer cannot start a video either.
TEST_F(PopupEndGameTest, TheContinueOfferNeedsALoadedVideoAndFewerThanTwoShown)
{
    struct Case
    {
        bool loaded;
        int shown;
        bool offered;
    };
    // One shown video still leaves the offer open and two close it, which pins the limit. The
    // unloaded case uses a count of 0, so the missing video is the sole reason for refusing.
    const Case cases[] = {{true, 0, true}, {true, 1, true}, {true, 2, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loaded " << c.loaded << ", shown " << c.shown);
        // The previous case's popup is still current; left there, it would keep the new one
        // waiting in the queue.
        PopupManager::getInstance()->cancelAll(false);
        PopupEndGame* popup = showEndGame(c.loaded, c.shown);
        EXPECT_EQ(popup->isContinueOffered(), c.offered);
        EXPECT_EQ(popup->getWatchVideoTile()->isVisible(), c.offered);
        EXPECT_EQ(popup->getWatchVideoButton()->isVisible(), c.offered);
        // The layout is checked in the refused cases too: the tile keeps its place, centred 700
        // below the middle of the screen at y 452, and is merely invisible.
        EXPECT_EQ(centreOnScreen(popup->getWatchVideoTile()), engine::Vec2(768, 1152 - 700));
        EXPECT_EQ(popup->getWatchVideoTile()->getContentSize(), engine::Size(775, 395));
        // Forgets the calls made while the popup was built and shown, so the count below belongs
        // to the tap alone.
        _host->clear();
        tapNode(popup->getWatchVideoButton());
        EXPECT_EQ(_host->callsTo("showRewardedVideo").size(), c.offered ? 1u : 0u);
    }
}

// Follows one video from the tap to the popup's destruction. Notifications are delivered inside
// postNotification, so the counts can be checked right after a post without stepping a frame.
TEST_F(PopupEndGameTest, AWatchedVideoPostsTheContinueBeforeClosingAndOnlyOnce)
{
    PopupEndGame* popup = showEndGame(true, 0);
    tapNode(popup->getWatchVideoButton());
    EXPECT_EQ(_host->callsTo("showRewardedVideo").size(), 1u);
    EXPECT_FALSE(popup->getWatchVideoButton()->isVisible());
    EXPECT_FALSE(popup->getWatchVideoTile()->isVisible());
    // The stored count already rises at the tap, before any reward has been reported.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(AdmobUtility::kKeyCountVideoRewarded), 1);

    float scaleWhenPosted = 0.0f;
    // This observer samples the panel's scale at the moment of the post. It captures locals by
    // reference, so it has to be removed before the test returns.
    engine::NotificationCenter::getInstance()->addObserver(
        this, [&](engine::Ref*) { scaleWhenPosted = popup->getPopupNode()->getScale(); },
        events::kResetThreeBlock);
    // A failure neither continues the game nor closes the popup, and a success that arrives after
    // it is still honoured.
    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoFail);
    stepSeconds(0.5f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup);

    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoSuccess);
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 1u);
    EXPECT_FLOAT_EQ(scaleWhenPosted, 1.0f); // the close animation had not started
    // A repeated success while the popup is closing must not continue the game a second time.
    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoSuccess);
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 1u);
    stepSeconds(0.16f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    stepSeconds(0.1f); // the last reference goes with the frame's autorelease pool
    EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr);
}

// Taps each leave button twice and checks both sides of the 0.06 s delay. The second tap falls
// within the delay, so it is reported to analytics but must not lead to a second notification.
TEST_F(PopupEndGameTest, HomeAndReplayPostAfterSixHundredthsOfASecondOncePerKey)
{
    struct Case
    {
        const char* label;
        // Pointer to a getter, so that both buttons go through the same steps.
        MenuItemSpriteEx* (PopupEndGame::*button)() const;
        const char* notification;
    };
    const Case cases[] = {{"Go Home", &PopupEndGame::getHomeButton, events::kGoMenu},
                          {"Replay Game", &PopupEndGame::getReplayButton, events::kReplayGame}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PopupManager::getInstance()->cancelAll(false);
        PopupEndGame* popup = showEndGame(false, 0);
        // The log lives through both cases, so each one compares against the counts at its own
        // start.
        const size_t before = _log->count(c.notification);
        const size_t analyticsBefore = _log->count(events::kSend);
        tapNode((popup->*c.button)());
        tapNode((popup->*c.button)());
        EXPECT_EQ(_log->count(events::kSend), analyticsBefore + 2); // each press is reported
        // The newest entry is the second tap's analytics event. The log holds a bare pointer and
        // does not keep the object alive, so it is read here, before more frames are stepped.
        const auto* event = dynamic_cast<const engine::Dictionary*>(_log->entries().back().object);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(*event->objectForKey(events::kSendCategory), "End Game");
        EXPECT_EQ(*event->objectForKey(events::kSendEvent), c.label);
        EXPECT_EQ(*event->objectForKey(events::kSendLabel), c.label);
        // Stops 1 ms short of the delay: seven full frames of 1/120 s make about 0.0583 s and a
        // shortened eighth supplies the rest. The next step of 0.001 s completes the 0.06 s.
        stepSeconds(0.059f);
        EXPECT_EQ(_log->count(c.notification), before);
        stepSeconds(0.001f);
        EXPECT_EQ(_log->count(c.notification), before + 1);
        // Long enough for a post from the second tap to show up, if there were one, and for the
        // popup to finish closing.
        stepSeconds(0.3f);
        EXPECT_EQ(_log->count(c.notification), before + 1);
        EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    }
}

// Leaves twice, once with an interstitial allowed and once with ads withheld. The second half also
// checks that the replay notification still comes, so leaving does not depend on an ad being
// shown.
TEST_F(PopupEndGameTest, LeavingShowsAnInterstitialOnlyWhenOneIsLoadedAndAdsAreNotWithheld)
{
    _host->setAnswer("isAdmobFullLoaded", true);
    PopupEndGame* popup = showEndGame(false, 0);
    tapNode(popup->getHomeButton());
    stepSeconds(0.1f);
    EXPECT_EQ(_host->callsTo("showInterstitialAdmob").size(), 1u);
    EXPECT_EQ(_host->callsTo("moveBannerToBottom").size(), 1u);

    // Drops the first popup's calls, so the emptiness check below covers just the second one.
    _host->clear();
    AdmobUtility::getInstance()->setTimeForBeAds(); // ads withheld from now on
    popup = showEndGame(false, 0);
    tapNode(popup->getReplayButton());
    stepSeconds(0.1f);
    EXPECT_TRUE(_host->callsTo("showInterstitialAdmob").empty());
    EXPECT_EQ(_log->count(events::kReplayGame), 1u);
}

// A screenshot blocks home, replay and a further screenshot until the unblock call arrives, while
// the view button stays usable.
TEST_F(PopupEndGameTest, AfterTheScreenshotHomeAndReplayDoNothingUntilTheHostUnblocks)
{
    PopupEndGame* popup = showEndGame(false, 0);
    tapNode(popup->getScreenShotButton());
    EXPECT_EQ(_log->count(events::kScreenShot), 1u);
    tapNode(popup->getHomeButton());
    tapNode(popup->getReplayButton());
    tapNode(popup->getScreenShotButton());
    // Well past the 0.06 s leave delay, so an accepted press would have posted by now, yet short
    // of the share wait, which would lift the block by itself.
    stepSeconds(0.5f);
    EXPECT_EQ(_log->count(events::kGoMenu), 0u);
    EXPECT_EQ(_log->count(events::kReplayGame), 0u);
    EXPECT_EQ(_log->count(events::kScreenShot), 1u);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup);

    // The view button keeps working meanwhile.
    engine::test::touchBegan(centreOnScreen(popup->getViewButton()));
    EXPECT_FALSE(popup->getPopupNode()->isVisible());
    engine::test::touchEnded(centreOnScreen(popup->getViewButton()));
    EXPECT_TRUE(popup->getPopupNode()->isVisible());

    // Stands for the host reporting that sharing is over. The same home button that was dead above
    // must now work.
    PopupEndGame::unblockGameOverOnLivePopup();
    tapNode(popup->getHomeButton());
    stepSeconds(0.1f);
    EXPECT_EQ(_log->count(events::kGoMenu), 1u);
}

// Checks the wait that lifts the screenshot block by itself, first running its full length and
// then ended early by the host, with another screenshot soon after.
TEST_F(PopupEndGameTest, AfterAScreenshotTheButtonsComeBackWithinTheShareWaitWhateverTheHostDoes)
{
    engine::test::LogCapture logs(engine::log::Level::Info);
    PopupEndGame* popup = showEndGame(false, 0);
    // No host answers (nothing even takes the screenshot here): the wait brings the buttons back.
    tapNode(popup->getScreenShotButton());
    stepSeconds(PopupEndGame::kShareWaitSeconds - 0.05f);
    EXPECT_FALSE(popup->getButtonMenu()->isEnabled());
    // Pressed 0.05 s before the wait ends. The 0.1 s step then passes both the end of the wait and
    // the 0.06 s leave delay, so a press that had been taken or held back would show in the count.
    tapNode(popup->getHomeButton());
    stepSeconds(0.1f);
    EXPECT_EQ(_log->count(events::kGoMenu), 0u) << "pressed while the share was awaited";
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
    EXPECT_TRUE(logs.contains("popup", "no word from the host 3 s after the screenshot"));

    // The host's answer ends the wait early, and that ended wait does not cut a later one short.
    tapNode(popup->getScreenShotButton());
    stepSeconds(1.0f);
    // Ends this wait 1 s after its screenshot. The next screenshot follows 1 s later, so a timer
    // left over from here would run out 1 s into the new wait.
    PopupEndGame::unblockGameOverOnLivePopup();
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
    stepSeconds(1.0f);
    tapNode(popup->getScreenShotButton());
    stepSeconds(1.5f); // past the end of the first wait
    EXPECT_FALSE(popup->getButtonMenu()->isEnabled());
    // Completes the full wait counted from the latest screenshot, 1.5 s having passed already.
    stepSeconds(PopupEndGame::kShareWaitSeconds - 1.5f);
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
    tapNode(popup->getHomeButton());
    stepSeconds(0.1f);
    EXPECT_EQ(_log->count(events::kGoMenu), 1u);
}

// Runs the three ways in which waiting for a video can end. Each case first checks that the
// loading panel covers the popup and that its menus are disabled, then ends the wait and checks
// whether the game continues or the popup becomes usable again.
TEST_F(PopupEndGameTest, TheContinuesVideoIsAwaitedBehindTheLoadingPanelUntilItsRewardAFailureOrTheWait)
{
    struct Case
    {
        const char* name;
        const char* notification; // nullptr: nothing comes, the wait ends it
        bool continues;
    };
    const Case cases[] = {
        {"the reward", events::kWatchVideoSuccess, true},
        {"a failure", events::kWatchVideoFail, false},
        {"no word", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupManager::getInstance()->cancelAll(false);
        stepSeconds(0.1f);
        PopupEndGame* popup = showEndGame(true, 0);
        // Taken per case, because the reward case leaves its continue in the log for the failure
        // case that follows.
        const size_t continues = _log->count(events::kResetThreeBlock);
        tapNode(popup->getWatchVideoButton());
        PopupLoadingPanel* panel = popup->getLoadingPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getParent(), popup);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->getPopupType(), PopupTypeLoading);
        // The spinner is expected 15 above the middle of the screen, whose height is 2304.
        EXPECT_EQ(centreOnScreen(panel->getSpinner()), engine::Vec2(768, 1152 + 15));
        EXPECT_GT(panel->getLocalZOrder(), popup->getViewMenu()->getLocalZOrder()) << "above the view button";
        // Behind the panel nothing reacts.
        EXPECT_FALSE(popup->getButtonMenu()->isEnabled());
        EXPECT_FALSE(popup->getViewMenu()->isEnabled());
        tapNode(popup->getHomeButton());
        // Outlasts the 0.06 s leave delay, so a home press that got through the panel would have
        // been logged.
        stepSeconds(0.5f);
        EXPECT_EQ(_log->count(events::kGoMenu), 0u);
        EXPECT_EQ(popup->getLoadingPanel(), panel);

        if (c.notification != nullptr) {
            engine::NotificationCenter::getInstance()->postNotification(c.notification);
        } else {
            // With the 0.5 s already stepped, this stops 0.05 s before the wait ends, and the
            // following 0.1 s passes its end by the same margin.
            stepSeconds(PopupEndGame::kRewardWaitSeconds - 0.55f);
            EXPECT_EQ(popup->getLoadingPanel(), panel) << "still within the wait";
            stepSeconds(0.1f);
        }
        EXPECT_EQ(popup->getLoadingPanel(), nullptr);
        EXPECT_EQ(_log->count(events::kResetThreeBlock), continues + (c.continues ? 1u : 0u));
        if (!c.continues) {
            // Back on the popup, without the offer (it is taken once): home works again.
            EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
            EXPECT_TRUE(popup->getViewMenu()->isEnabled());
            EXPECT_FALSE(popup->getWatchVideoButton()->isVisible());
            tapNode(popup->getHomeButton());
            stepSeconds(0.1f);
            EXPECT_EQ(_log->count(events::kGoMenu), 1u);
            // Starts the next case with an empty log. Without it the home count would reach 2 in
            // the second case that does not continue, where exactly 1 is expected.
            _log = std::make_unique<NotificationLog>(
                std::vector<std::string>{events::kGoMenu, events::kResetThreeBlock}, &_clock);
        }
    }

    // A host that cannot play the video: no panel, nothing to wait for.
    PopupManager::getInstance()->cancelAll(false);
    _host->setMissing("showRewardedVideo");
    // The video still counts as loaded, so the offer is made and the trouble first appears when
    // the button is tapped.
    PopupEndGame* popup = showEndGame(true, 0);
    tapNode(popup->getWatchVideoButton());
    EXPECT_EQ(popup->getLoadingPanel(), nullptr);
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
}

// Set-up builds no end-game popup, so there is no live one here. The test passes if the call
// returns without crashing.
TEST_F(PopupEndGameTest, UnblockWithoutALivePopupDoesNothing)
{
    EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr);
    PopupEndGame::unblockGameOverOnLivePopup();
}

// Drives one touch through press, slide off, slide back and release. Visibility follows whether
// the finger is on the button, not just whether it is down.
TEST_F(PopupEndGameTest, HoldingTheViewButtonHidesThePanelAndTheDimmingUntilReleasedOrSlidOff)
{
    PopupEndGame* popup = showEndGame(false, 0);
    MenuItemSpriteEx* view = popup->getViewButton();
    const engine::Size size = view->getContentSize();
    // Half the button's own size away from the right and bottom edges, so the button sits flush in
    // the lower right corner.
    EXPECT_EQ(centreOnScreen(view), engine::Vec2(1536 - size.width / 2, size.height / 2));
    const engine::Vec2 on = centreOnScreen(view);
    engine::test::touchBegan(on);
    EXPECT_FALSE(popup->getPopupNode()->isVisible());
    EXPECT_FALSE(popup->getLayerBlack()->isVisible());
    engine::test::touchMoved(engine::Vec2(768, 1152));
    EXPECT_TRUE(popup->getPopupNode()->isVisible());
    EXPECT_TRUE(popup->getLayerBlack()->isVisible());
    // Sliding back onto the button without lifting the finger hides the panel again.
    engine::test::touchMoved(on);
    EXPECT_FALSE(popup->getPopupNode()->isVisible());
    engine::test::touchEnded(on);
    EXPECT_TRUE(popup->getPopupNode()->isVisible());
    EXPECT_TRUE(popup->getLayerBlack()->isVisible());
    // Releasing on the button counts as no choice: the popup stays open.
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), popup);
}

// Saves a tile and a block, then checks that building the popup removes both and that continuing
// by video does not bring them back.
TEST_F(PopupEndGameTest, BuildingThePopupDiscardsTheSavedGameEvenWhenThePlayerContinues)
{
    DataGameStorage* storage = DataGameStorage::getInstance();
    DataTitleUp tile(1, false, false, 0, 3, 4);
    DataBlockUI block(0, 1, 0, 0.0f, 0.0f, 0.0f);
    storage->saveDataTileUpToFile({&tile});
    storage->saveDataBlockUIToFile({&block});
    // Proves that both saves can be loaded beforehand. Otherwise the failed loads below could
    // simply mean that nothing was ever written.
    ASSERT_TRUE(storage->loadDataTileUpFromFile());
    ASSERT_TRUE(storage->loadDataBlockUIFromFile());

    PopupEndGame* popup = showEndGame(true, 0);
    EXPECT_FALSE(storage->loadDataTileUpFromFile());
    EXPECT_FALSE(storage->loadDataBlockUIFromFile());
    EXPECT_EQ(PopupEndGame::getLivePopup(), popup);
    tapNode(popup->getWatchVideoButton());
    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoSuccess);
    stepSeconds(0.5f);
    EXPECT_EQ(_log->count(events::kResetThreeBlock), 1u);
    EXPECT_FALSE(storage->loadDataTileUpFromFile());
    EXPECT_FALSE(storage->loadDataBlockUIFromFile());
}

// Both popups use the queue priority, so the later one waits instead of replacing the pause, and
// becomes current once resume has closed it.
TEST_F(PopupEndGameTest, AGameOverDuringThePauseWaitsForThePauseToClose)
{
    PopupPause* pause = PopupPause::create(kBox);
    PopupManager::getInstance()->showPopup(pause, PopupPriorityQueue);
    stepSeconds(0.2f);
    PopupEndGame* endGame = PopupEndGame::create(kBox);
    PopupManager::getInstance()->showPopup(endGame, PopupPriorityQueue);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), pause);
    // Its buttons cannot be pressed while it waits (the pause's tile is above it anyway).
    tapNode(endGame->getScreenShotButton());
    EXPECT_EQ(_log->count(events::kScreenShot), 0u);
    tapNode(pause->getResumeButton());
    // Covers the pause closing and the waiting popup taking its place.
    stepSeconds(0.2f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), endGame);
}

// Shows the popup twice over an hour that has run out, first without and then with a loaded video.
// Just the second showing may clear the reward counter and move the start of the hour.
TEST_F(PopupEndGameTest, ANewRewardHourStartsWhenTheLastIsOverAndAVideoIsLoaded)
{
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int64_t now = AdmobUtility::getInstance()->getTimeTick();
    // One second more than an hour ago, so the previous hour is just over.
    store->setStringForKey(AdmobUtility::kKeyTimeCanShowReward, std::to_string(now - 3601));
    // An arbitrary non-zero count, so that a reset to 0 can be told from an untouched value.
    store->setIntegerForKey(AdmobUtility::kKeyTimeGotReward, 5);
    showEndGame(false, 0);
    EXPECT_EQ(store->getIntegerForKey(AdmobUtility::kKeyTimeGotReward), 5); // no video: untouched
    PopupManager::getInstance()->cancelAll(false);
    showEndGame(true, 0);
    EXPECT_EQ(store->getIntegerForKey(AdmobUtility::kKeyTimeGotReward), 0);
    // At least, not equal: the clock may have moved on since now was read.
    EXPECT_GE(std::stoll(store->getStringForKey(AdmobUtility::kKeyTimeCanShowReward)), now);
}

// "New best!" only when the game's score beat the best from before the game (which the score
// display hands over when the game begins), not when it equals it.
TEST_F(PopupEndGameTest, NewBestOnlyWhenTheScoreBeatTheBestFromBeforeTheGame)
{
    struct Case
    {
        int bestBefore;
        int score;
        bool newBest;
    };
    // 501 against 500 is the smallest win and 500 against 500 the tie. With no earlier best, a
    // score of 0 is still a tie, while 3 already counts as a new best.
    for (const Case& c : {Case{500, 501, true}, Case{500, 500, false}, Case{500, 120, false},
                          Case{0, 0, false}, Case{0, 3, true}}) {
        SCOPED_TRACE(std::to_string(c.bestBefore) + " then " + std::to_string(c.score));
        UserData* data = GameData::getInstance()->getUserData();
        // Both numbers are set before the popup is built, as the label exists or is null according
        // to them.
        data->setBestBeforeGame(c.bestBefore);
        data->setScore(c.score);
        PopupEndGame* popup = showEndGame(false, 0);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getNewBestLabel() != nullptr, c.newBest);
        // The null check is repeated because a failed EXPECT does not stop the test, and the lines
        // below dereference the label.
        if (c.newBest && popup->getNewBestLabel() != nullptr) {
            EXPECT_EQ(popup->getNewBestLabel()->getString(), PopupEndGame::kNewBestText);
            // Y grows upwards, so these two checks place the label below the score and above the
            // no-move text.
            EXPECT_LT(popup->getNewBestLabel()->getPositionY(), popup->getScoreLabel()->getPositionY());
            EXPECT_GT(popup->getNewBestLabel()->getPositionY(), popup->getNoMoveLabel()->getPositionY());
        }
        PopupManager::getInstance()->cancelAll(false);
        stepSeconds(0.1f);
    }
}

// The header band is opaque, reaches the top of the screen, and changes with the mode button.
TEST_F(PopupEndGameTest, TheHeaderCoversTheTopOfTheScreenAndFollowsTheModeButton)
{
    // Starts from day mode explicitly, so the first press of the mode button is known to switch to
    // night.
    Setting::getInstance()->setEnableNightMode(false);
    PopupEndGame* popup = showEndGame(false, 0);
    engine::Scale9Sprite* header = popup->getHeader();
    ASSERT_NE(header, nullptr);
    // Taken through the node's whole transform, so the box is in screen coordinates whatever the
    // scale or anchor of the header and its parents.
    const engine::Rect box = header->getNodeToWorldTransform().applyToRect(
        engine::Rect(engine::Vec2::ZERO, header->getContentSize()));
    // Half the box above the middle of the screen plus 25: 1152 + 487.5 + 25 = 1664.5.
    EXPECT_NEAR(box.getMinY(), 1152.0f + 975.0f / 2 + 25.0f, 0.5f); // the banner's bottom edge
    EXPECT_GE(box.getMaxY(), 2304.0f);
    EXPECT_LE(box.getMinX(), 0.0f);
    EXPECT_GE(box.getMaxX(), 1536.0f);
    // A copy, not a reference, so it keeps the day colour after the header has changed.
    const engine::Color3B day = header->getColor();
    tapNode(popup->getModeButton());
    stepSeconds(0.1f);
    EXPECT_TRUE(Setting::getInstance()->isNightMode());
    EXPECT_NE(header->getColor(), day);
    tapNode(popup->getModeButton());
    stepSeconds(0.1f);
    EXPECT_EQ(header->getColor(), day);
}

} // namespace
} // namespace popups::test
