/*
 * Checks the conversion between UTF-8 and UTF-16. Well-formed text has to survive both directions
 * unchanged, while malformed input still converts, with U+FFFD in place of the broken parts.
 */
#include "platform/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf16, EveryCharacterSurvivesTheRoundTrip)
{
    struct Case
    {
        std::string utf8;
        std::u16string utf16;
    };
    // A pair is worked out from the code point less 0x10000: F0 9F 98 80 is U+1F600, which leaves
    // 0xF600, so the units are D800 + 3D and DC00 + 200.
    const std::vector<Case> cases = {
        {"", u""},
        {"Vexel 10x10", u"Vexel 10x10"},
        {"Tiếng Việt: ăâđêôơư Ỹ", u"Tiếng Việt: ăâđêôơư Ỹ"},
        // Outside the Basic Multilingual Plane: a surrogate pair each.
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"}, // U+10FFFF, the last code point
        // NUL inside a text stays one unit (modified UTF-8 would write C0 80).
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"\xEF\xBF\xBF", u"\xFFFF"},
        {"\xDF\xBF\xE0\xA0\x80", u"\x07FF\x0800"}, // the edges of two- and three-byte forms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(platform::utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters)
{
    struct Case
    {
        const char* why;
        std::string utf8;
        std::u16string utf16;
    };
    // Each rejected byte gives its own U+FFFD, so the cut-off E1 80 gives two and F4 90 80 80
    // gives four. A valid character after a bad byte is kept, like the z after C3.
    const std::vector<Case> cases = {
        {"stray continuation", "a\x80z", u"a\xFFFDz"},
        {"truncated at the end", "a\xE1\x80", u"a\xFFFD\xFFFD"},
        {"lead without continuation", "\xC3z", u"\xFFFDz"},
        {"overlong NUL (modified UTF-8)", "\xC0\x80", u"\xFFFD\xFFFD"},
        {"overlong slash", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate (CESU-8)", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"invalid lead", "\xFF\xFEok", u"\xFFFD\xFFFDok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::utf8ToUtf16(c.utf8), c.utf16) << c.why;
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacementCharacters)
{
    EXPECT_EQ(platform::utf16ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
    EXPECT_EQ(platform::utf16ToUtf8(u"\xDE00z"), "\xEF\xBF\xBDz");
    // Only the first high surrogate is replaced. The second must still be free to pair with DE00,
    // so the decoder may not consume it while rejecting the first.
    EXPECT_EQ(platform::utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

} // namespace
