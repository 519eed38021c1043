#include "platform/HostBridge.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::HostValue;

struct RecordedCall
{
    std::string className;
    std::string method;
    std::string signature;
    std::vector<HostValue> args;
};

// Answers every call with one fixed result and remembers what it was asked.
class RecordingBridge : public platform::HostBridge
{
public:
    RecordingBridge(std::vector<RecordedCall>& calls, std::optional<HostValue> answer)
        : _calls(calls), _answer(std::move(answer))
    {
    }
    std::optional<HostValue> callStatic(const std::string& className, const std::string& methodName,
                                        const std::string& signature,
                                        const std::vector<HostValue>& args) override
    {
        _calls.push_back({className, methodName, signature, args});
        return _answer;
    }

private:
    std::vector<RecordedCall>& _calls;
    std::optional<HostValue> _answer;
};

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

    std::vector<RecordedCall> calls;
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{true}));
    EXPECT_TRUE(platform::callHostBool("isRewardVideoLoaded", false));
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{0.25f}));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 1.0f), 0.25f);
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{}));
    EXPECT_TRUE(platform::callHostVoid("reportAchievement", "(Ljava/lang/String;F)V",
                                       {std::string("achievement_nice_player"), 7.5f}));

    ASSERT_EQ(calls.size(), 3u);
    for (const RecordedCall& call : calls) {
        EXPECT_EQ(call.className, platform::kHostActivityClass);
    }
    EXPECT_EQ(calls[0].method, "isRewardVideoLoaded");
    EXPECT_EQ(calls[0].signature, "()Z");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].signature, "()F");
    EXPECT_EQ(calls[2].signature, "(Ljava/lang/String;F)V");
    const std::vector<HostValue> expectedArgs = {std::string("achievement_nice_player"), 7.5f};
    EXPECT_EQ(calls[2].args, expectedArgs);
}

TEST(HostBridge, AnAnswerOfTheWrongTypeGivesTheDefaultAndAWarning)
{
    std::vector<std::string> warnings;
    engine::log::setSink([&](engine::log::Level level, const std::string& tag, const std::string& message) {
        if (level == engine::log::Level::Warning && tag == "host") {
            warnings.push_back(message);
        }
    });
    std::vector<RecordedCall> calls;
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{int32_t{1}}));
    EXPECT_TRUE(platform::callHostBool("isAdmobFullLoaded", true));
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded", false));
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{}));
    EXPECT_FLOAT_EQ(platform::callHostFloat("getScreenRateGame", 1.0f), 1.0f);
    engine::log::setSink({});

    EXPECT_EQ(warnings.size(), 3u);
}

TEST(HostBridge, InstallingNoBridgeFallsBackToNoHost)
{
    std::vector<RecordedCall> calls;
    platform::setHostBridge(std::make_unique<RecordingBridge>(calls, HostValue{true}));
    platform::setHostBridge(nullptr);
    EXPECT_FALSE(platform::callHostBool("isAdmobFullLoaded", false));
    EXPECT_TRUE(calls.empty());
}

} // namespace
