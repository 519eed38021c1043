// Analytics: the two subscriptions, the event and screen-view host calls, and the tracking id.
#include "services/GAUtility.h"

#include "engine/base/Value.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/NotificationCenter.h"
#include "services/GameConfig.h"
#include "shell/SceneData.h"
#include "storage/GameEvents.h"
#include "support/RecordingHostBridge.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::test::RecordingHostBridge;
using platform::test::textArguments;

namespace {

// Posts notifications to the shared center and checks which host calls come out at the far end, as
// kept by a recording bridge. The fixture asks for the GAUtility singleton before each test, and
// the tests then reach it through the center or call setup() directly. Event texts travel in the
// posted dictionary, while the screen name comes from SceneData and the tracking id from
// GameConfig, so those two must be filled before the call that reads them.
constexpr const char* kTrackEventSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

engine::NotificationCenter* center()
{
    return engine::NotificationCenter::getInstance();
}

class GAUtilityTest : public ::testing::Test
{
protected:
    // Fixture members are constructed before SetUp runs, so the data directory and the bridge are
    // in place by the time the singleton is asked for.
    void SetUp() override { GAUtility::getInstance(); }

    engine::test::TempDataDir _data;
    RecordingHostBridge& _host = RecordingHostBridge::install();
};

} // namespace

TEST_F(GAUtilityTest, SubscribesOnceToBothNotifications)
{
    // This comes on top of the request in SetUp. A second observer would send each notification to
    // the host twice.
    GAUtility::getInstance();
    EXPECT_EQ(center()->observerCount(events::kSend), 1u);
    EXPECT_EQ(center()->observerCount(events::kChangeScene), 1u);
}

TEST_F(GAUtilityTest, SendEventPassesCategoryEventAndLabelInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<std::string, std::string>> entries;
        std::vector<std::string> expected;
    };
    // A missing entry becomes an empty text and is not dropped, because the signature takes
    // exactly three strings. The first row has equal event and label, so it is the second row, "Go
    // Home" and "", that would show the two swapped.
    const std::vector<Case> cases = {
        {"full event",
         {{events::kSendCategory, "MenuScene"},
          {events::kSendEvent, "Play Game"},
          {events::kSendLabel, "Play Game"}},
         {"MenuScene", "Play Game", "Play Game"}},
        {"missing label",
         {{events::kSendCategory, "End Game"}, {events::kSendEvent, "Go Home"}},
         {"End Game", "Go Home", ""}},
        {"empty dictionary", {}, {"", "", ""}},
        {"unrelated keys only", {{"category", "x"}}, {"", "", ""}},
    };
    for (const Case& c : cases) {
        // The recording grows with each call, so the count of one below holds only if it is
        // emptied per case.
        _host.clear();
        engine::RefPtr<engine::Dictionary> event = engine::Dictionary::create();
        for (const auto& [key, value] : c.entries) {
            event->setObject(key, value);
        }
        // The recording is read right after this line, so the observer has to run inside
        // postNotification.
        center()->postNotification(events::kSend, event.get());
        ASSERT_EQ(_host.calls().size(), 1u) << c.what;
        EXPECT_EQ(_host.calls()[0].method, "trackEventJNI") << c.what;
        EXPECT_EQ(_host.calls()[0].signature, kTrackEventSignature) << c.what;
        EXPECT_EQ(textArguments(_host.calls()[0]), c.expected) << c.what;
    }
}

TEST_F(GAUtilityTest, SendEventWithoutADictionarySendsThreeEmptyTexts)
{
    center()->postNotification(events::kSend);
    // A payload of another type must be handled like no payload at all, not read as a dictionary.
    engine::RefPtr<engine::Bool> notADictionary = engine::Bool::create(true);
    center()->postNotification(events::kSend, notADictionary.get());
    ASSERT_EQ(_host.calls().size(), 2u);
    for (const auto& call : _host.calls()) {
        EXPECT_EQ(call.method, "trackEventJNI");
        EXPECT_EQ(textArguments(call), (std::vector<std::string>{"", "", ""}));
    }
}

TEST_F(GAUtilityTest, ChangeSceneSendsTheScreenNameOfEverySceneId)
{
    const std::vector<std::pair<SceneID, std::string>> cases = {
        {SceneIDNone, "Empty Screen"},      {SceneIDSplash, "Splash Screen"},
        {SceneIDGame, "Main Vexel Screen"}, {SceneIDMenu, "Menu Vexel Screen"},
        {SceneIDTest, "Empty Screen"},
    };
    for (const auto& [id, name] : cases) {
        // The name is looked up from the current scene id, so the id has to be set before the
        // notification goes out. The 99 posted along with it must have no effect.
        SceneData::getInstance()->setCurrentSceneID(id);
        _host.clear();
        engine::RefPtr<engine::Integer> ignored = engine::Integer::create(99);
        center()->postNotification(events::kChangeScene, ignored.get());
        ASSERT_EQ(_host.calls().size(), 1u) << name;
        EXPECT_EQ(_host.calls()[0].method, "trackSceneJNI");
        EXPECT_EQ(_host.calls()[0].signature, "(Ljava/lang/String;)V");
        EXPECT_EQ(textArguments(_host.calls()[0]), std::vector<std::string>{name}) << "scene " << id;
    }
}

TEST_F(GAUtilityTest, SetupHandsTheConfiguredTrackingIdToTheHost)
{
    engine::ValueMap config;
    config[GameConfig::kKeyAnalyticsTrackingId] = engine::Value("UA-123456-7");
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->writeValueMapToFile(config, _data.file(GameConfig::kFileName)));
    // load() reads the file just written; setup() after it passes on whatever id is held by then.
    GameConfig::getInstance()->load();

    GAUtility::getInstance()->setup();
    ASSERT_EQ(_host.calls().size(), 1u);
    EXPECT_EQ(_host.calls()[0].method, "setupGAJNI");
    EXPECT_EQ(_host.calls()[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(textArguments(_host.calls()[0]), std::vector<std::string>{"UA-123456-7"});
}
