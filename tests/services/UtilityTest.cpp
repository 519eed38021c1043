// The text helpers, the score encoding, the world bounding box, the screen names and the store
// and share requests.
#include "services/Utility.h"

#include "engine/scene/Node.h"
#include "shell/SceneData.h"
#include "support/EngineFixture.h"
#include "support/RecordingHostBridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

using platform::test::RecordingHostBridge;

// Checks the Utility helpers, mostly with tables of inputs and expected results. The score
// encoding is tested in both directions: each byte is XORed with a mask and written as eight
// binary digits, lowest bit first, and decoding has to give the same bytes back. The last tests
// depend on shared state, namely the scene id in SceneData and a recording bridge that must be
// installed before a request is made.
TEST(Utility, IntToStringWritesPercentI)
{
    EXPECT_EQ(Utility::int_to_string(0), "0");
    EXPECT_EQ(Utility::int_to_string(-42), "-42");
    EXPECT_EQ(Utility::int_to_string(INT_MAX), "2147483647");
    EXPECT_EQ(Utility::int_to_string(INT_MIN), "-2147483648");
}

TEST(Utility, ReplaceStringNeverSearchesInsertedText)
{
    struct Case
    {
        std::string text, from, to, expected;
    };
    // After a match the search goes on behind the inserted text. In "aaa" with "aa" to "b", the
    // match at 0 gives "b" and the single "a" left over is copied, hence "ba". In the first row
    // the source holds a backslash and an n as two characters, which become one real line break.
    const std::vector<Case> cases = {
        {"a\\nb\\n", "\\n", "\n", "a\nb\n"}, // the text pack's escaped line breaks
        {"aaa", "a", "aa", "aaaaaa"}, // `to` contains `from`: no loop
        {"aaa", "aa", "b", "ba"}, // left to right, no overlaps
        {"abc", "", "x", "abc"}, // empty `from` changes nothing
        {"abc", "z", "x", "abc"},
        {"", "a", "b", ""},
        {"xyx", "x", "", "y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utility::replaceString(c.text, c.from, c.to), c.expected)
            << "'" << c.text << "' '" << c.from << "' -> '" << c.to << "'";
    }
}

TEST(Utility, ReadLeadingNumberTakesSpaceSignAndDigitsAndSaturates)
{
    struct Case
    {
        std::string text;
        int64_t expected;
    };
    // Reading skips leading space, takes one optional sign and stops at the first character that
    // is not a digit. The row with the zero byte is built with an explicit length of 3, so the "2"
    // is really in the string but is not reached. Its literal is split because "\02" would be read
    // as a single octal escape. 9223372036854775808 is one above INT64_MAX and is held at that
    // limit instead of wrapping.
    const std::vector<Case> cases = {
        {"42", 42},
        {"  \t\n42abc", 42},
        {"-7", -7},
        {"+3", 3},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"- 5", 0}, // a sign must be followed by digits at once
        {"--5", 0},
        {"0", 0},
        {std::string("1\0"
                     "2",
                     3),
         1},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utility::readLeadingNumber(c.text), c.expected) << "'" << c.text << "'";
    }
    // The int version has its own narrower limits: the first two values lie one outside the range
    // and are clamped, while the third is exactly INT_MIN and passes unchanged.
    EXPECT_EQ(Utility::readLeadingInt("2147483648"), INT_MAX);
    EXPECT_EQ(Utility::readLeadingInt("-2147483649"), INT_MIN);
    EXPECT_EQ(Utility::readLeadingInt("-2147483648"), INT_MIN);
}

TEST(Utility, ScoreEncodingIsEightBinaryDigitsPerByteAndRoundTrips)
{
    // Contains the zero byte and those above 0x7F, so the conversion must go by the string's
    // length and must not trip over a signed char.
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        everyByte.push_back(static_cast<char>(byte));
    }
    for (const std::string& text :
         {std::string("0"), std::string("1234"), std::string("-2147483648"), everyByte}) {
        const std::string encoded = Utility::convertToASCIIAndBinary(text);
        EXPECT_EQ(encoded.size(), text.size() * 8);
        EXPECT_EQ(encoded.find_first_not_of("01"), std::string::npos);
        EXPECT_EQ(Utility::convertBinaryToASCII(encoded), text);
    }
    // Bit 0 first: '1' is 0x31, and 0x31 ^ 0x30 = 0x01.
    EXPECT_EQ(Utility::convertToASCIIAndBinary("1"), "10000000");
    // '8' is 0x38, and 0x38 ^ 0x30 = 0x08, so only bit 3 is set, the fourth digit from the left.
    EXPECT_EQ(Utility::convertToASCIIAndBinary("8"), "00010000");
    EXPECT_EQ(Utility::convertToASCIIAndBinary("A"), "10001110"); // 0x41 ^ 0x30 = 0x71
}

TEST(Utility, DefaultEncodedValueDecodesToATextReadingZero)
{
    // Eight zeros decode to the mask itself, since 0 ^ mask = mask. With 0x30 that is the
    // character "0", which reads as the number zero. Checked at compile time, so a changed mask
    // cannot go unnoticed.
    static_assert(Utility::kScoreMask < '1' || Utility::kScoreMask > '9',
                  "the mask must not be a digit 1 to 9, or the default would read as that digit");
    EXPECT_EQ(Utility::convertBinaryToASCII("00000000"), "0");
    EXPECT_EQ(Utility::readLeadingNumber(Utility::convertBinaryToASCII("00000000")), 0);
    EXPECT_EQ(Utility::convertToASCIIAndBinary("0"), "00000000");
}

TEST(Utility, DecodingNeverFailsOnShortGroupsOrLetters)
{
    struct Case
    {
        std::string encoded;
        std::string expected;
    };
    // A short last group is decoded as if its absent bits were 0. "1010" sets bits 0 and 2, which
    // is 0x05, and 0x05 ^ 0x30 = 0x35, the character '5'. In "1000000001" the first eight digits
    // give '1' and the remaining "01" sets bit 1, so 0x02 ^ 0x30 = 0x32 and the whole text is
    // "12".
    const std::vector<Case> cases = {
        {"", ""},
        {"1", std::string(1, static_cast<char>(0x01 ^ Utility::kScoreMask))}, // a short last group
        {"1010", std::string(1, static_cast<char>(0x05 ^ Utility::kScoreMask))}, // bits 0 and 2
        {"10000000"
         "01",
         std::string("1") + static_cast<char>(0x02 ^ Utility::kScoreMask)},
        {"abcdefgh", "0"}, // letters clear their bit
        {"1x0y0z0w", "1"}, // letters mixed with digits
        {"90000000", "1"}, // any non-zero digit sets its bit
        {"22222222", std::string(1, static_cast<char>(0xFF ^ Utility::kScoreMask))},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utility::convertBinaryToASCII(c.encoded), c.expected) << "'" << c.encoded << "'";
    }
}

TEST(Utility, WorldBoundingBoxFollowsRotationScaleAndParents)
{
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    parent->setPosition(100.0f, 200.0f);
    parent->setScale(2.0f);
    engine::Node* child = engine::Node::create();
    parent->addChild(child);
    child->setContentSize(engine::Size(30.0f, 10.0f));
    child->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    child->setPosition(5.0f, 5.0f);

    // The parent's scale applies to the child's size and offset alike: 30 x 10 becomes 60 x 20.
    // The middle anchor makes the child's position its center, at 100 + 2 * 5 = 110 and 200 + 2 *
    // 5 = 210.
    const engine::Rect plain = Utility::getWorldBoundingBox(child);
    EXPECT_FLOAT_EQ(plain.size.width, 60.0f);
    EXPECT_FLOAT_EQ(plain.size.height, 20.0f);
    EXPECT_FLOAT_EQ(plain.getMidX(), 110.0f);
    EXPECT_FLOAT_EQ(plain.getMidY(), 210.0f);

    // A quarter turn swaps width and height. The center stays at 110, 210 because the node turns
    // about its anchor, which is its middle.
    child->setRotation(90.0f);
    const engine::Rect turned = Utility::getWorldBoundingBox(child);
    EXPECT_FLOAT_EQ(turned.size.width, 20.0f);
    EXPECT_FLOAT_EQ(turned.size.height, 60.0f);
    EXPECT_FLOAT_EQ(turned.getMidX(), 110.0f);
    EXPECT_FLOAT_EQ(turned.getMidY(), 210.0f);

    // A null node gives the zero rectangle, so callers need no check of their own for that.
    EXPECT_EQ(Utility::getWorldBoundingBox(nullptr), engine::Rect::ZERO);
}

TEST(Utility, ScreenNameFollowsTheCurrentScene)
{
    // Has to come ahead of the loop, which leaves a scene id set.
    EXPECT_EQ(Utility::getCurrentSceneName(), "Empty Screen") << "before any scene was set";
    // The cast puts a bare number in as the id, to show that an id without a screen name of its
    // own falls back to "Empty Screen".
    const std::vector<std::pair<SceneID, std::string>> cases = {
        {SceneIDSplash, "Splash Screen"},   {SceneIDGame, "Main Vexel Screen"},
        {SceneIDMenu, "Menu Vexel Screen"}, {SceneIDTest, "Empty Screen"},
        {SceneIDNone, "Empty Screen"},      {static_cast<SceneID>(4), "Empty Screen"},
    };
    for (const auto& [id, name] : cases) {
        SceneData::getInstance()->setCurrentSceneID(id);
        EXPECT_EQ(Utility::getCurrentSceneName(), name) << "scene " << id;
    }
}

TEST(Utility, StoreAndShareRequestsReachTheHost)
{
    RecordingHostBridge& host = RecordingHostBridge::install();
    Utility::openAppInStore("com.vexel.game");
    // The text mixes letters of one, two and three UTF-8 bytes with an emoji of four, and must
    // arrive at the host unchanged.
    EXPECT_TRUE(Utility::shareContent("Điểm: 1234 🎉"));

    ASSERT_EQ(host.calls().size(), 2u);
    EXPECT_EQ(host.calls()[0].className, platform::kHostActivityClass);
    EXPECT_EQ(host.calls()[0].method, "rateGame");
    EXPECT_EQ(host.calls()[0].signature, "()V");
    EXPECT_TRUE(host.calls()[0].args.empty()) << "the store id is not passed on";
    EXPECT_EQ(host.calls()[1].method, "shareFB");
    EXPECT_EQ(host.calls()[1].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(platform::test::textArguments(host.calls()[1]), std::vector<std::string>{"Điểm: 1234 🎉"});
}

TEST(Utility, HostRequestsToAHostThatLacksThemAreAskedOnceAndSkipped)
{
    RecordingHostBridge& host = RecordingHostBridge::install();
    // A method marked as missing is still recorded when asked for, but the request counts as not
    // delivered, which is what shareContent() reports as false.
    host.setMissing("rateGame");
    host.setMissing("shareFB");
    // Starts before the requests, so a warning from either of them would be caught.
    engine::test::LogCapture logs(engine::log::Level::Warning);

    Utility::openAppInStore(nullptr); // no store id at all
    EXPECT_FALSE(Utility::shareContent("text")) << "nothing was handed over";

    // Comparing the whole list shows both the order and that each method was asked for just once.
    EXPECT_EQ(host.methodNames(), (std::vector<std::string>{"rateGame", "shareFB"})) << "no retry";
    EXPECT_TRUE(host.callsTo("rateGame")[0].args.empty());
    EXPECT_EQ(platform::test::textArguments(host.callsTo("shareFB")[0]), std::vector<std::string>{"text"});
    EXPECT_TRUE(logs.lines().empty()) << "a missing host method is the bridge's to report";

    // The next request goes out as usual.
    host.clear();
    // clear() empties the recording but leaves the methods marked as missing, so this fails again.
    // The host is asked anew all the same: an earlier failure is not remembered.
    EXPECT_FALSE(Utility::shareContent("again"));
    EXPECT_EQ(host.methodNames(), std::vector<std::string>{"shareFB"});
}
