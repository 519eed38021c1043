/*
 * Checks the helpers that turn a host call into a typed answer or the caller's default. Which
 * bridge they reach is shared state set by the latest installation, so a test that needs the
 * recording bridge installs it before its first call. That bridge keeps the calls it receives and
 * gives the answers prepared for it. The first test installs nothing and expects the behaviour
 * without a host.
 */
#include "platform/HostBridge.h"

#include "engine/base/Log.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::HostValue;

using platform::test::RecordingHostBridge;

// With the default left out, a bool query gives false and a float query gives 1.0. The other two
// lines pass a default that differs from these, which shows that it is handed through.
TEST(HostBridge, WithoutAHostEveryCallGivesTheCallersDefault)
{
    EXPECT_FALSE(
        platform::hostBridge().callStatic(platform::kHostActivityClass, "showBannerAdmob", "()V", {}));
    EXPECT_FALSE(platform::callHostVoid("showBannerAdmob", "()V"));
    EXPECT_FALSE(platform::callHostVoid("submitScore", "(I)V", {int32_t{5}}));
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded"));
    EXPECT_TRUE(platform::callHostBool("isAdmobFullLoaded", true));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame"), 1.0f);
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 0.75f), 0.75f);
}

TEST(HostBridge, HelpersCallTheActivityClassWithTheirSignatures)
{
    EXPECT_STREQ(platform::kHostActivityClass, "com/vexel/game/HostActivity");

    RecordingHostBridge& host = RecordingHostBridge::install();
    // Both prepared answers differ from the defaults passed below, true against false and 0.25
    // against 1.0, so a helper that fell back to its default would be caught.
    host.setAnswer("isRewardVideoLoaded", true);
    host.setAnswer("getScreenRateGame", 0.25f);
    EXPECT_TRUE(platform::callHostBool("isRewardVideoLoaded", false));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 1.0f), 0.25f);
    EXPECT_TRUE(platform::callHostVoid("reportAchievement", "(Ljava/lang/String;F)V",
                                       {std::string("achievement_nice_player"), 7.5f}));

    const std::vector<RecordingHostBridge::Call>& calls = host.calls();
    ASSERT_EQ(calls.size(), 3u);
    for (const RecordingHostBridge::Call& call : calls) {
        EXPECT_EQ(call.className, platform::kHostActivityClass);
    }
    EXPECT_EQ(calls[0].method, "isRewardVideoLoaded");
    // The caller passes no signature to the typed helpers. callHostBool supplies "()Z" and
    // callHostFloat "()F".
    EXPECT_EQ(calls[0].signature, "()Z");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].signature, "()F");
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;F)V");
    const std::vector<HostValue> expectedArgs = {std::string("achievement_nice_player"), 7.5f};
    EXPECT_EQ(calls[2].args, expectedArgs);
}

TEST(HostBridge, EachCallNamesTheMethodItWasGivenWhateverBufferHeldIt)
{
    // Method names are kept between calls: a caller that reuses one buffer for different names
    // must still reach each method by its own name.
    RecordingHostBridge& host = RecordingHostBridge::install();
    std::string name = "isLongMethodNameNumberOne";
    char signature[] = "(Ljava/lang/String;F)V";
    platform::callHostBool(name.c_str());
    // "Two" is as long as "One", so the text changes in place and the pointer passed next is the
    // same as before. A lookup that compared addresses would call the first method again.
    name.replace(name.size() - 3, 3, "Two");
    platform::callHostBool(name.c_str());
    EXPECT_TRUE(platform::callHostVoid(name.c_str(), signature, {std::string("a"), 1.0f}));
    // Overwrites the start of the array so that it reads "(I)V". The terminator cuts off the rest
    // of the old signature.
    signature[1] = 'I';
    signature[2] = ')';
    signature[3] = 'V';
    signature[4] = '\0';
    EXPECT_TRUE(platform::callHostVoid(name.c_str(), signature, {int32_t{1}}));

    const std::vector<RecordingHostBridge::Call>& calls = host.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].method, "isLongMethodNameNumberOne");
    EXPECT_EQ(calls[1].method, "isLongMethodNameNumberTwo");
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;F)V");
    EXPECT_EQ(calls[3].signature, "(I)V");
    EXPECT_EQ(calls[3].className, platform::kHostActivityClass);
}

TEST(HostBridge, AMissingMethodGivesTheCallersDefault)
{
    RecordingHostBridge& host = RecordingHostBridge::install();
    host.setMissing("isAdmobFullLoaded");
    host.setMissing("getScreenRateGame");
    host.setMissing("showBannerAdmob");
    EXPECT_TRUE(platform::callHostBool("isAdmobFullLoaded", true));
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded", false));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 0.5f), 0.5f);
    EXPECT_FALSE(platform::callHostVoid("showBannerAdmob", "()V"));
    // A missing method is still passed to the bridge and recorded. The default is chosen only
    // after the bridge gives no answer.
    EXPECT_EQ(host.calls().size(), 4u);
}

TEST(HostBridge, AnAnswerOfTheWrongTypeGivesTheDefaultAndAWarning)
{
    engine::test::LogCapture logs(engine::log::Level::Warning);
    RecordingHostBridge& host = RecordingHostBridge::install();
    // The integer 1 is not converted to true: with a default of false the result below stays
    // false.
    host.setAnswer("isAdmobFullLoaded", int32_t{1});
    host.setAnswer("getScreenRateGame", HostValue{});
    EXPECT_TRUE(platform::callHostBool("isAdmobFullLoaded", true));
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded", false));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 1.0f), 1.0f);

    // The warning comes with each call and not once per method: two bool queries and one float
    // query make three.
    EXPECT_EQ(logs.messages(engine::log::Level::Warning, "host").size(), 3u);
}

TEST(HostBridge, InstallingNoBridgeFallsBackToNoHost)
{
    engine::test::LogCapture logs(engine::log::Level::Warning);
    // The prepared answer is true and the default below is false, so a false result can only mean
    // that this bridge is no longer asked.
    RecordingHostBridge::install().setAnswer("isAdmobFullLoaded", true);
    platform::setHostBridge(nullptr);
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded", false)) << "the recording bridge is gone";
    EXPECT_TRUE(logs.contains("host", "setHostBridge without a bridge"));
}

} // namespace
