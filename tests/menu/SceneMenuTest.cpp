// The home menu, tapped through real touches: each button's analytics event, sound and the
// delayed host call, the sound, music and day/night toggles, the banner strip, and the best score.
#include "menu/SceneMenu.h"

#include "popups/MenuItemSpriteEx.h"
#include "services/AdmobUtility.h"
#include "services/GAUtility.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/audio/AudioEngine.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// Button centres on the 1536 x 2304 screen: the 960 x 1060 block is centred, its lower-left
// corner at (288, 622).
const Vec2 kPlay{768, 1477};
// The six small buttons form a grid 325 apart both ways. Measured from the block's corner, the
// columns are at 150, 475 and 800 and the rows at 480 and 155, so kReview is (288 + 150, 622 +
// 480).
const Vec2 kReview{438, 1102};
const Vec2 kAchievement{763, 1102};
const Vec2 kLeaderboard{1088, 1102};
const Vec2 kSound{438, 777};
const Vec2 kMusic{763, 777};
const Vec2 kMode{1088, 777};
constexpr const char* kClick = "Sounds/button_click.mp3";

// One posted event. The defaulted comparison lets EXPECT_EQ check whole lists of events, order and
// repeats included.
struct Analytics
{
    std::string category, action, label;
    bool operator==(const Analytics&) const = default;
};

// Records what leaves the menu at three points: sounds in _audio, analytics notifications in _sent
// and scene changes in _requested. Host calls go to _host.
class SceneMenuTest : public engine::test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The menu's images come from this atlas, so it is loaded before any menu is made; if it
        // fails, the test body does not run.
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"));
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        _audio = engine::AudioEngine::getInstance()->recording();
        // Registered under this fixture as target, which is how TearDown finds it again. The
        // strings are copied out, so _sent does not depend on the dictionary after the call.
        engine::NotificationCenter::getInstance()->addObserver(
            this,
            [this](engine::Ref* object) {
                const auto* d = dynamic_cast<const engine::Dictionary*>(object);
                // A failed ASSERT here leaves only the lambda; the test goes on, with nothing
                // added to _sent.
                ASSERT_NE(d, nullptr);
                _sent.push_back({*d->objectForKey(events::kSendCategory),
                                 *d->objectForKey(events::kSendEvent), *d->objectForKey(events::kSendLabel)});
            },
            events::kSend);
        // An empty scene stands in for the requested one, so a tap on play is seen without
        // building the game.
        SceneInterface::setSceneProvider([this](SceneID id) {
            _requested.push_back(id);
            return engine::Scene::create();
        });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture and are held by objects that outlive it, so they
        // must go before it is destroyed.
        engine::NotificationCenter::getInstance()->removeAllObservers(this);
        SceneInterface::setSceneProvider(nullptr);
    }

    // The menu as the factory makes it, on stage.
    SceneMenu* showMenu()
    {
        engine::Scene* scene = SceneMenu::createScene();
        EXPECT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        engine::test::stepFrames(1);
        // The layer is looked up by tag inside its scene, and the cast gives null if another type
        // carries that tag. EXPECT does not stop the caller, which would then use a null menu.
        _menu = dynamic_cast<SceneMenu*>(scene->getChildByTag(SceneInterface::kMainLayerTag));
        EXPECT_NE(_menu, nullptr);
        return _menu;
    }
    // Gives a name only when the normal and pressed images show the same frame. A toggle that
    // changed just one of them yields the marker text, which matches no expected frame.
    static std::string frameOf(const MenuItemSpriteEx* button)
    {
        const auto* normal = dynamic_cast<const engine::Sprite*>(button->getNormalImage());
        const auto* selected = dynamic_cast<const engine::Sprite*>(button->getSelectedImage());
        if (normal == nullptr || selected == nullptr ||
            normal->getSpriteFrameName() != selected->getSpriteFrameName()) {
            return "<images differ>";
        }
        return normal->getSpriteFrameName();
    }
    // Counts over the whole test, other effects left out. Nothing resets it, so callers compare
    // with an earlier count or a running total.
    size_t clicks() const
    {
        size_t n = 0;
        for (const std::string& path : _audio->playedEffects()) {
            n += path == kClick;
        }
        return n;
    }

    engine::test::TempDataDir _data;
    // Installed while the fixture is constructed, hence before SetUp and before any menu can call
    // the host.
    platform::test::RecordingHostBridge& _host = platform::test::RecordingHostBridge::install();
    engine::RecordingAudioBackend* _audio = nullptr;
    std::vector<Analytics> _sent;
    std::vector<SceneID> _requested;
    // Not owned: it lives only as long as the scene holding it, so a test that takes the scene off
    // stage must retain that scene.
    SceneMenu* _menu = nullptr;
};

} // namespace

TEST_F(SceneMenuTest, ButtonsPostTheirAnalyticsAndReachTheHostAfterTheirDelay)
{
    GAUtility::getInstance(); // the analytics bridge forwards events::kSend to the host
    showMenu();
    struct Case
    {
        Vec2 where;
        std::vector<Analytics> sent;
        const char* hostMethod; // called 0.05 s later, once however often tapped; nullptr: none
    };
    // The achievement button has an empty list: it must click and reach the host, yet post no
    // analytics.
    const Case cases[] = {
        {kReview, {{"MenuScene", "Review Game", "Review Game"}}, "rateGame"},
        {kAchievement, {}, "showAchievement"},
        {kLeaderboard, {{"MenuScene", "See Leader Board", "See Leader Board"}}, "showLeaderboards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostMethod);
        _sent.clear();
        _host.clear();
        const size_t clicksBefore = clicks();
        engine::test::tap(c.where);
        engine::test::tap(c.where); // a second tap while the first call is pending
        EXPECT_EQ(clicks(), clicksBefore + 2);
        // Each tap posts its own event, so two taps on review give two equal entries, and two on
        // achievement still give none. Only the host call is merged.
        std::vector<Analytics> expected = c.sent;
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        EXPECT_EQ(_sent, expected);
        EXPECT_EQ(_host.callsTo("trackEventJNI").size(), expected.size());
        EXPECT_TRUE(_host.callsTo(c.hostMethod).empty());
        engine::test::stepFrames(2); // 0.033 s
        EXPECT_TRUE(_host.callsTo(c.hostMethod).empty());
        engine::test::stepFrames(2); // 0.067 s
        EXPECT_EQ(_host.callsTo(c.hostMethod).size(), 1u);
        // Ten more frames, about 0.17 s, leave time for a second delayed call to show up if the
        // second tap had queued one.
        engine::test::stepFrames(10);
        EXPECT_EQ(_host.callsTo(c.hostMethod).size(), 1u);
    }
    ASSERT_FALSE(_host.callsTo("trackEventJNI").empty());
}

TEST_F(SceneMenuTest, PlayMarksThePlayerInTheGameAndChangesToTheGameScene)
{
    // No scene to change to, so the menu stays on stage and hears every tap.
    SceneInterface::setSceneProvider([this](SceneID id) -> engine::Scene* {
        _requested.push_back(id);
        return nullptr;
    });
    showMenu();
    // The flag is static and shared by the whole process, so it is read before the tap to show
    // that the tap sets it.
    EXPECT_FALSE(AdmobUtility::userPlayingSceneVexel);
    engine::test::tap(kPlay);
    EXPECT_TRUE(AdmobUtility::userPlayingSceneVexel);
    EXPECT_EQ(_sent, (std::vector<Analytics>{{"MenuScene", "Play Game", "Play Game"}}));
    EXPECT_EQ(_requested, std::vector<SceneID>{SceneIDGame});
    EXPECT_EQ(clicks(), 1u);

    // The play button's touch reaches 310 beyond its image on either side, not further.
    const float halfImage = _menu->getPlayButton()->getContentSize().width / 2;
    // Distances are taken from the image's real width, so they hold whatever its size. The two
    // taps at 300 bring the requests from 1 to 3; the one at 320 adds none.
    engine::test::tap(Vec2(768 - halfImage - 300, 1477));
    engine::test::tap(Vec2(768 + halfImage + 300, 1477));
    EXPECT_EQ(_requested.size(), 3u);
    engine::test::tap(Vec2(768 - halfImage - 320, 1477));
    EXPECT_EQ(_requested.size(), 3u);
}

TEST_F(SceneMenuTest, SoundToggleClicksOnlyWhenSwitchedOnAndMusicClicksBeforeSwitching)
{
    // Set before the menu is made, so the first frame name checked is the one chosen at creation.
    Setting::getInstance()->setSoundEnable(false);
    showMenu();
    EXPECT_EQ(frameOf(_menu->getSoundButton()), "sound_off_btn.png");

    engine::test::tap(kMusic); // sound off: no click
    EXPECT_EQ(clicks(), 0u);
    // Nothing here has set the music, so its going off with this tap also shows that it started
    // on.
    EXPECT_FALSE(Setting::getInstance()->isMusicEnabled());
    EXPECT_EQ(frameOf(_menu->getMusicButton()), "music_off_btn.png");
    EXPECT_FALSE(_audio->isBackgroundMusicPlaying());

    engine::test::tap(kSound);
    EXPECT_TRUE(Setting::getInstance()->isSoundEnabled());
    EXPECT_EQ(frameOf(_menu->getSoundButton()), "sound_on_btn.png");
    // The click comes after the switch: had it been played first, with sound still off, the count
    // would have stayed at 0.
    EXPECT_EQ(clicks(), 1u);

    engine::test::tap(kMusic); // sound on: the click, then the music starts
    EXPECT_EQ(clicks(), 2u);
    EXPECT_TRUE(Setting::getInstance()->isMusicEnabled());
    EXPECT_EQ(frameOf(_menu->getMusicButton()), "music_on_btn.png");
    EXPECT_TRUE(_audio->isBackgroundMusicPlaying());

    engine::test::tap(kSound);
    EXPECT_FALSE(Setting::getInstance()->isSoundEnabled());
    EXPECT_EQ(frameOf(_menu->getSoundButton()), "sound_off_btn.png");
    // Switching off is silent, so the total stays at 2: one click from switching sound on, one
    // from the music.
    EXPECT_EQ(clicks(), 2u);
    EXPECT_TRUE(_sent.empty());
}

TEST_F(SceneMenuTest, DayNightButtonAndSettingsChangedElsewhereShowOnReturn)
{
    // Three different channel values, unlike both white and kDark, so a default colour or swapped
    // channels would fail the comparison.
    Setting::getInstance()->setColorRemoteConfig(40, 120, 200);
    Setting::getInstance()->setEnableNightMode(false);
    showMenu();
    const engine::Color3B remote(40, 120, 200);
    EXPECT_EQ(_menu->getLayerBackground()->getColor(), remote);
    // The button pictures the mode a tap leads to, not the current one: the moon by day, the sun
    // at night.
    EXPECT_EQ(frameOf(_menu->getModeButton()), "night_btn.png");

    engine::test::tap(kMode);
    EXPECT_TRUE(Setting::getInstance()->isNightMode());
    EXPECT_EQ(_menu->getLayerBackground()->getColor(), SceneMenu::kDark);
    EXPECT_EQ(frameOf(_menu->getModeButton()), "sun_btn.png");
    engine::test::tap(kMode);
    EXPECT_EQ(_menu->getLayerBackground()->getColor(), remote);
    EXPECT_EQ(frameOf(_menu->getModeButton()), "night_btn.png");

    // Off stage (the game is showing), a popup switches night mode, sound and music.
    engine::Scene* menuScene = engine::Director::getInstance()->getRunningScene();
    // Replacing the running scene drops the Director's hold on it. This reference keeps the scene
    // and _menu alive until the Director has the scene again, and only then is it released.
    menuScene->retain();
    engine::test::runEmptyScene();
    engine::test::stepFrames(1);
    // Changed straight in the settings, with no tap, so the menu can only show them by reading
    // them again when it returns.
    Setting::getInstance()->setEnableNightMode(true);
    Setting::getInstance()->setSoundEnable(false);
    Setting::getInstance()->setMusicEnable(false);
    engine::Director::getInstance()->replaceScene(menuScene);
    menuScene->release();
    engine::test::stepFrames(1);
    EXPECT_EQ(_menu->getLayerBackground()->getColor(), SceneMenu::kDark);
    EXPECT_EQ(frameOf(_menu->getModeButton()), "sun_btn.png");
    EXPECT_EQ(frameOf(_menu->getSoundButton()), "sound_off_btn.png");
    EXPECT_EQ(frameOf(_menu->getMusicButton()), "music_off_btn.png");
}

TEST_F(SceneMenuTest, BannerStripShowsWithinASecondOfTheBannerAtItsScaledHeight)
{
    _host.setAnswer("isBannerRecivedAndShow", false);
    _host.setAnswer("getScreenRateGame", 0.5f);
    showMenu();
    engine::LayerColor* strip = _menu->getLayerReservedAds();
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->getPosition(), Vec2::ZERO);
    // 70 frames are about 1.17 s, long enough for a check once a second to have run and found no
    // banner.
    engine::test::stepFrames(70);
    EXPECT_FALSE(strip->isVisible());

    _host.setAnswer("isBannerRecivedAndShow", true);
    // 61 frames are just over a second, so one check falls within them wherever the timer stood
    // when the answer changed.
    engine::test::stepFrames(61);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FLOAT_EQ(strip->getContentSize().height, 110.0f);
    EXPECT_FLOAT_EQ(strip->getContentSize().width, 1536.0f);
    EXPECT_EQ(strip->getColor(), SceneMenu::kDark);

    _host.setAnswer("isBannerRecivedAndShow", false);
    engine::test::stepFrames(61);
    EXPECT_FALSE(strip->isVisible());
}

TEST_F(SceneMenuTest, BestScoreIsShownOnEntryAndFollowsTheHostsSyncWhileOffStage)
{
    GameData::getInstance()->getUserData()->scynHightScore(321);
    showMenu();
    engine::Label* label = _menu->getBestScoreLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "321");
    EXPECT_EQ(label->getTag(), SceneMenu::kBestScoreTag);

    engine::Scene* menuScene = engine::Director::getInstance()->getRunningScene();
    menuScene->retain();
    engine::test::runEmptyScene();
    engine::test::stepFrames(1);
    // Makes sure that the new score below comes from the event and not from the menu entering the
    // stage again.
    ASSERT_FALSE(_menu->isRunning());
    // Stored before the event is posted: the notification carries no score, so the label has to
    // take it from the user data.
    GameData::getInstance()->getUserData()->scynHightScore(4567);
    engine::NotificationCenter::getInstance()->postNotification(events::kSyncHighestScore);
    EXPECT_EQ(label->getString(), "4567");

    // Gone for good, it no longer hears the event.
    engine::test::LogCapture log;
    // The last reference, since the Director now runs the empty scene. The menu is destroyed here,
    // and _menu and label must not be used afterwards.
    menuScene->release();
    engine::test::stepFrames(1);
    EXPECT_TRUE(log.contains("menu", "hhh SceneMenu::~SceneMenu()"));
    // No expectation follows: an observer left registered would run on the destroyed menu, so
    // getting past this call is the check.
    engine::NotificationCenter::getInstance()->postNotification(events::kSyncHighestScore);
}
