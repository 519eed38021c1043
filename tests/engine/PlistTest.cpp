/*
 * Checks the property list reader and writer against an independent implementation, Python's
 * plistlib, and against hand-written edge cases. One document exists twice, as a Python object and
 * as a Value tree, and travels in both directions through files in a temporary directory: Python
 * writes and we read, then we write and Python compares. The remaining tests work on strings in
 * memory and cover layout, number forms, escaping, damaged input and what may appear in the log. A
 * change to the shared document has to be made on both sides.
 */
#include "engine/io/Plist.h"

#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h> // Required for: WIFEXITED, reading python's exit status

#include <gtest/gtest.h>

namespace engine {
// Failures show the value as the property list it would be written as.
inline void PrintTo(const Value& value, std::ostream* out)
{
    *out << plist::serialize(value);
}
} // namespace engine

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
namespace plist = engine::plist;

namespace {

// The same document on both sides: kPythonObject below and expectedDocument().
constexpr const char* kPythonScript = R"PY(
import base64, datetime, plistlib, sys

obj = {
    "string": "plain",
    "escaped": "a & b < c > d \"q\" 'a' ]]>",
    "unicode": "Tiếng Việt — ✓ 🎮 日本語",
    "spaces": "  two  spaces\tand a tab\nand a new line  ",
    "empty": "",
    "key & <odd>": "v",
    "unicode key ✓": 1,
    "int": 42,
    "negative": -17,
    "zero": 0,
    "large": 5000000000,
    "bigPositive": 2**63 - 1,
    "bigNegative": -2**63,
    "real": 3.25,
    "negativeReal": -0.5,
    "fraction": 0.1,
    "third": 1 / 3,
    "tiny": 5e-324,
    "huge": 1.7976931348623157e308,
    "wholeReal": 2.0,
    "yes": True,
    "no": False,
    "emptyDict": {},
    "emptyArray": [],
    "nested": {"level1": {"level2": {"list": [1, "two", 3.5, True, {"deep": [[], [[-1]]]}]}},
               "blank": "   ", "blankLines": "\n\t\n"},
    "ArrayOfBlocks": [
        {"blockType": 8, "colorType": 3, "posIndex": 1, "x": 101.75, "y": -20.5, "rotation": 90.0},
        {"blockType": 1, "colorType": 4, "posIndex": 2, "x": -0.25, "y": 0.0, "rotation": 270.0},
    ],
}

def has_real(v):
    if isinstance(v, float):
        return True
    if isinstance(v, dict):
        return any(has_real(x) for x in v.values())
    if isinstance(v, list):
        return any(has_real(x) for x in v)
    return False

mode, path = sys.argv[1], sys.argv[2]
if mode == "write":
    with open(path, "wb") as f:
        plistlib.dump(obj, f)
elif mode == "check":
    with open(path, "rb") as f:
        loaded = plistlib.load(f)
    if loaded != obj:
        for k in sorted(set(obj) | set(loaded)):
            if obj.get(k) != loaded.get(k):
                print("differs at", repr(k), repr(obj.get(k)), repr(loaded.get(k)))
        sys.exit(1)
elif mode == "same-bytes":
    # Without reals (whose decimal form may differ, e.g. "2.0" against "2") and blank texts
    # (whose first character we write as a reference) the text must be exactly plistlib's own.
    plain = {k: v for k, v in obj.items() if not has_real(v)}
    with open(path, "rb") as f:
        ours = f.read()
    if ours != plistlib.dumps(plain):
        print(ours.decode())
        print(plistlib.dumps(plain).decode())
        sys.exit(1)
elif mode == "write-special":
    with open(path, "wb") as f:
        plistlib.dump({"when": datetime.datetime(2024, 1, 31, 12, 30, 5),
                       "blob": b"\x00\x01binary\xff" * 12, "after": 7}, f)
    print(base64.b64encode(b"\x00\x01binary\xff" * 12).decode(), end="")
)PY";

// Builds the C++ twin of the Python object. Key order does not matter here, but each value needs
// the same type as on the other side, for instance 2.0 as a real and 42 as an integer.
Value expectedDocument()
{
    // Equals [[], [[-1]]] on the Python side: an empty array, then an array holding an array with
    // a single number. Explicit Value wrappers keep each level of nesting distinct.
    ValueMap deep{{"deep", Value(ValueVector{Value(ValueVector{}),
                                             Value(ValueVector{Value(ValueVector{Value(-1)})})})}};
    ValueVector list{Value(1), Value("two"), Value(3.5), Value(true), Value(deep)};
    // Blank texts sit beside a real: their form differs from plistlib's (see "same-bytes").
    ValueMap nested{{"level1", Value(ValueMap{{"level2", Value(ValueMap{{"list", Value(list)}})}})},
                    {"blank", Value("   ")},
                    {"blankLines", Value("\n\t\n")}};
    ValueVector blocks{
        Value(ValueMap{{"blockType", Value(8)},
                       {"colorType", Value(3)},
                       {"posIndex", Value(1)},
                       {"x", Value(101.75)},
                       {"y", Value(-20.5)},
                       {"rotation", Value(90.0)}}),
        Value(ValueMap{{"blockType", Value(1)},
                       {"colorType", Value(4)},
                       {"posIndex", Value(2)},
                       {"x", Value(-0.25)},
                       {"y", Value(0.0)},
                       {"rotation", Value(270.0)}}),
    };
    return Value(ValueMap{
        {"string", Value("plain")},
        {"escaped", Value("a & b < c > d \"q\" 'a' ]]>")},
        {"unicode", Value("Tiếng Việt — ✓ 🎮 日本語")},
        {"spaces", Value("  two  spaces\tand a tab\nand a new line  ")},
        {"empty", Value("")},
        {"key & <odd>", Value("v")},
        {"unicode key ✓", Value(1)},
        {"int", Value(42)},
        {"negative", Value(-17)},
        {"zero", Value(0)},
        {"large", Value(int64_t{5'000'000'000})},
        {"bigPositive", Value(std::numeric_limits<int64_t>::max())},
        {"bigNegative", Value(std::numeric_limits<int64_t>::min())},
        {"real", Value(3.25)},
        {"negativeReal", Value(-0.5)},
        {"fraction", Value(0.1)},
        {"third", Value(1.0 / 3.0)},
        {"tiny", Value(5e-324)},
        {"huge", Value(1.7976931348623157e308)},
        {"wholeReal", Value(2.0)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"emptyDict", Value(ValueMap{})},
        {"emptyArray", Value(ValueVector{})},
        {"nested", Value(nested)},
        {"ArrayOfBlocks", Value(blocks)},
    });
}

// The counterpart of has_real() in the script. Both must pick the same entries, or the byte
// comparison would set two different documents side by side. One real at any depth excludes the
// whole top-level entry, so "nested" drops out because of its 3.5.
bool containsReal(const Value& value)
{
    switch (value.getType()) {
    case Value::Type::Real:
        return true;
    case Value::Type::Map:
        for (const auto& [key, child] : value.asValueMap()) {
            if (containsReal(child)) {
                return true;
            }
        }
        return false;
    case Value::Type::Vector:
        for (const Value& child : value.asValueVector()) {
            if (containsReal(child)) {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

// Closes the pipe when the function is left early, for example by an exception while output is
// appended. The normal path closes it by hand to get the exit status.
struct PipeCloser
{
    void operator()(FILE* pipe) const
    {
        if (pipe != nullptr) {
            pclose(pipe);
        }
    }
};

// Runs python3 on the script with the two arguments; returns its exit code (-1 when it could
// not run) and its standard output.
int runPython(const engine::test::TempDataDir& dir, const std::string& mode, const std::string& path,
              std::string& output)
{
    // The script is written afresh on each call, so a test needs nothing but a temporary directory
    // and python3.
    const std::string script = dir.file("plist_check.py");
    if (!engine::FileUtils::getInstance()->writeStringToFile(kPythonScript, script)) {
        return -1;
    }
    // The paths come from our own temporary directory: no quoting surprises.
    const std::string command = "python3 '" + script + "' " + mode + " '" + path + "' 2>&1";
    // The command runs through a shell with error output merged in, so a Python traceback ends up
    // in the text that a failing test prints.
    std::unique_ptr<FILE, PipeCloser> pipe(popen(command.c_str(), "r"));
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    size_t got = 0;
    // Reads to the end before closing, so that a long report cannot leave the child blocked on a
    // full pipe. The text is appended, and a caller reusing its string has to clear it first.
    while ((got = fread(buffer, 1, sizeof(buffer), pipe.get())) > 0) {
        output.append(buffer, got);
    }
    // release() takes the pipe away from the smart pointer, which would otherwise close it a
    // second time.
    const int status = pclose(pipe.release());
    // The status packs more than the exit code. A shell that finds no python3 ends normally with
    // 127, while a child killed by a signal gives -1 here.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Plist, ReadsWhatPythonPlistlibWrites)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("from_python.plist");
    std::string output;
    ASSERT_EQ(runPython(dir, "write", path, output), 0) << "python3 with plistlib is needed: " << output;

    const Value parsed = plist::parse(engine::FileUtils::getInstance()->getStringFromFile(path));
    const Value expected = expectedDocument();
    ASSERT_EQ(parsed.getType(), Value::Type::Map);
    // Goes key by key first so that a failure names the entry. The comparison of the whole
    // afterwards also catches keys that should not be there.
    for (const auto& [key, value] : expected.asValueMap()) {
        SCOPED_TRACE(key);
        // Stops before at() could throw on a key that was not read.
        ASSERT_EQ(parsed.asValueMap().count(key), 1u);
        EXPECT_EQ(parsed.asValueMap().at(key), value) << parsed.asValueMap().at(key).asString();
    }
    EXPECT_EQ(parsed, expected);
}

TEST(Plist, PythonPlistlibReadsWhatWeWrite)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("ours.plist");
    ASSERT_TRUE(
        engine::FileUtils::getInstance()->writeStringToFile(plist::serialize(expectedDocument()), path));
    std::string output;
    // Python treats True as equal to 1 and 2.0 as equal to 2, so this check proves the values but
    // not the element types. The byte comparison further down pins those for the entries without
    // reals.
    EXPECT_EQ(runPython(dir, "check", path, output), 0) << output;

    ValueMap plain;
    for (const auto& [key, value] : expectedDocument().asValueMap()) {
        if (!containsReal(value)) {
            plain.emplace(key, value);
        }
    }
    const std::string plainPath = dir.file("plain.plist");
    // Goes through the file helper rather than plist::serialize(), so the map-to-file path is held
    // to plistlib's exact bytes as well.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeValueMapToFile(plain, plainPath));
    output.clear();
    EXPECT_EQ(runPython(dir, "same-bytes", plainPath, output), 0) << output;
}

TEST(Plist, ReadsDatesAndDataAsTextWithoutLosingTheRest)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("special.plist");
    std::string base64;
    // In this mode the script prints the base64 text without a line end, so the output can serve
    // directly as the expected value.
    ASSERT_EQ(runPython(dir, "write-special", path, base64), 0) << base64;

    const Value parsed = plist::parse(engine::FileUtils::getInstance()->getStringFromFile(path));
    const ValueMap& map = parsed.asValueMap();
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("when"), Value("2024-01-31T12:30:05Z"));
    // The 9 bytes repeated 12 times make 108, which is 144 base64 characters. plistlib wraps that
    // over several lines, so equality here means the reader took the line breaks and indentation
    // out.
    EXPECT_EQ(map.at("blob"), Value(base64));
    // An ordinary entry beside the two special ones shows that reading them does not disturb their
    // neighbours.
    EXPECT_EQ(map.at("after"), Value(7));
}

// Pins the exact text: tabs for indentation, self-closing tags for empty containers and keys in
// sorted order.
TEST(Plist, WritesTheStandardLayout)
{
    // The keys are given as b, a, c and must come out as a, b, c. The entry without a value
    // disappears together with its key, since a dictionary has no way to mark an empty slot.
    const ValueMap map{
        {"b", Value(ValueVector{Value(1), Value(ValueMap{}), Value(ValueVector{}), Value(false)})},
        {"a", Value("x<&>y")},
        {"c", Value(ValueMap{{"r", Value(-2.5)}, {"t", Value(true)}})},
        {"skipped", Value()},
    };
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                 "<plist version=\"1.0\">\n"
                                 "<dict>\n"
                                 "\t<key>a</key>\n"
                                 "\t<string>x&lt;&amp;&gt;y</string>\n"
                                 "\t<key>b</key>\n"
                                 "\t<array>\n"
                                 "\t\t<integer>1</integer>\n"
                                 "\t\t<dict/>\n"
                                 "\t\t<array/>\n"
                                 "\t\t<false/>\n"
                                 "\t</array>\n"
                                 "\t<key>c</key>\n"
                                 "\t<dict>\n"
                                 "\t\t<key>r</key>\n"
                                 "\t\t<real>-2.5</real>\n"
                                 "\t\t<key>t</key>\n"
                                 "\t\t<true/>\n"
                                 "\t</dict>\n"
                                 "</dict>\n"
                                 "</plist>\n";
    EXPECT_EQ(plist::serialize(map), expected);
    // The overload for a map and the one for a general value must agree to the byte.
    EXPECT_EQ(plist::serialize(Value(map)), expected);
}

TEST(Plist, EqualContentGivesEqualBytes)
{
    // The snapshot digests are taken from the bytes on disk, so a save of unchanged content must
    // not change them, whatever order the content was built in.
    ValueMap forward;
    ValueMap backward;
    for (int i = 0; i < 50; ++i) {
        const std::string number = std::to_string(i);
        forward["k" + number] = Value(static_cast<float>(i) * 0.1f);
    }
    for (int i = 49; i >= 0; --i) {
        const std::string number = std::to_string(i);
        backward["k" + number] = Value(static_cast<float>(i) * 0.1f);
    }
    const std::string text = plist::serialize(forward);
    EXPECT_EQ(text, plist::serialize(backward));
    // Reading the text and writing it again must reproduce it, so loading and saving an unchanged
    // file leaves its bytes alone as well.
    EXPECT_EQ(plist::serialize(plist::parse(text)), text);
}

TEST(Plist, NumbersRoundTripExactly)
{
    // Covers the ends of the 64-bit integer range, the smallest and largest doubles, infinities
    // and values that began as floats. A writer that rounds its decimals would fail on several of
    // them.
    const std::vector<Value> values = {
        Value(0),
        Value(-1),
        Value(std::numeric_limits<int64_t>::max()),
        Value(std::numeric_limits<int64_t>::min()),
        Value(0.1),
        Value(-0.5),
        Value(-0.0),
        Value(1e-300),
        Value(std::numeric_limits<double>::denorm_min()),
        Value(std::numeric_limits<double>::max()),
        Value(-123456.789e10),
        Value(std::numeric_limits<double>::infinity()),
        Value(-std::numeric_limits<double>::infinity()),
        Value(101.75f),
        Value(-20.5f),
    };
    for (const Value& value : values) {
        SCOPED_TRACE(value.asString());
        // Each value travels inside a one-element array, which also shows that a single number
        // survives without any neighbours.
        const Value back = plist::parse(plist::serialize(Value(ValueVector{value}))).asValueVector().at(0);
        EXPECT_EQ(back, value);
        // Negative zero compares equal to zero, so equality alone would miss a lost sign.
        EXPECT_EQ(std::signbit(back.asDouble()), std::signbit(value.asDouble()));
    }
    // NaN is not equal even to itself, so it cannot join the list above and is tested with isnan()
    // instead.
    const Value nan = plist::parse(plist::serialize(Value(ValueVector{Value(std::nan(""))})));
    EXPECT_TRUE(std::isnan(nan.asValueVector().at(0).asDouble()));
}

TEST(Plist, ReadsNumbersInTheFormsOtherWritersUse)
{
    struct Case
    {
        const char* element;
        Value expected;
    };
    // Blanks around a number, a leading plus and hexadecimal are accepted; 0x1F is 16 + 15 = 31.
    // Text that is not wholly a number gives zero, so "12,5" becomes 0.0 and not 12. In strings, a
    // comment vanishes and a CDATA section joins the text around it, which turns the pieces into
    // "ab<c>".
    const std::vector<Case> cases = {
        {"<integer> 7\n</integer>", Value(7)},
        {"<integer>+5</integer>", Value(5)},
        {"<integer>0x1F</integer>", Value(31)},
        {"<integer>-9223372036854775808</integer>", Value(std::numeric_limits<int64_t>::min())},
        // plistlib writes up to 2^64 - 1; beyond 64-bit signed the magnitude is kept as a real.
        {"<integer>18446744073709551615</integer>", Value(18446744073709551615.0)},
        {"<integer>twelve</integer>", Value(0)},
        {"<integer></integer>", Value(0)},
        {"<real>1.0</real>", Value(1.0)},
        {"<real>1E+20</real>", Value(1e20)},
        {"<real>+.5</real>", Value(0.5)},
        {"<real> -3.7 </real>", Value(-3.7)},
        {"<real>inf</real>", Value(std::numeric_limits<double>::infinity())},
        {"<real>12,5</real>", Value(0.0)},
        {"<string/>", Value("")},
        {"<string>a<!-- note -->b<![CDATA[<c>]]></string>", Value("ab<c>")},
        {"<string>&#x1F3AE;&#233;</string>", Value("🎮é")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string text =
            std::string("<plist version=\"1.0\"><array>") + c.element + "</array></plist>";
        const Value parsed = plist::parse(text);
        // Stops before the index below if the element was dropped instead of read.
        ASSERT_EQ(parsed.asValueVector().size(), 1u);
        EXPECT_EQ(parsed.asValueVector()[0], c.expected);
    }
}

TEST(Plist, TextsSurviveEscapingAndControlCharacters)
{
    // These are texts that plain XML would alter or refuse. A parser turns a raw carriage return
    // into a newline, control characters such as 0x07 are not allowed in XML 1.0, and a blank text
    // is easily taken for mere layout. The writer has to encode them so that its own reader gets
    // back the same bytes.
    const std::vector<std::string> texts = {
        "plain",
        "<tag attr=\"v\">&amp;</tag>",
        "line\r\nbreaks\rand\n",
        "\ttabs\t",
        "bell\x07 escape\x1b",
        "   ",
        "Tiếng Việt 🎮",
        "]]>",
    };
    ValueMap map;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Keys and values are written as separate elements, so using each text in both places
        // covers the escaping of both.
        map[texts[i]] = Value(texts[i]); // as keys and as values
    }
    EXPECT_EQ(plist::parse(plist::serialize(map)), Value(map));
    // A NUL cannot travel in XML; it is dropped rather than cutting the text short.
    const Value withNul(std::string("a\0b", 3));
    EXPECT_EQ(plist::parse(plist::serialize(Value(ValueVector{withNul}))).asValueVector().at(0), Value("ab"));
}

TEST(Plist, AnythingElseReadsAsNone)
{
    // Far deeper than any real file: refused whole rather than overflowing the stack.
    std::string deepPlist = "<plist version=\"1.0\">";
    // The tags are balanced, so depth is the only ground for refusing this text.
    for (int i = 0; i < 5000; ++i) {
        deepPlist += "<array>";
    }
    for (int i = 0; i < 5000; ++i) {
        deepPlist += "</array>";
    }
    deepPlist += "</plist>";
    // Kept as an array so that sizeof counts past the embedded NUL; a string built from a plain
    // pointer would stop there. The terminator is subtracted where the text is built.
    constexpr char kWithNul[] = "<plist version=\"1.0\"><dict>\0</dict></plist>";
    // Covers empty and blank input, text that is not XML, a document cut short, a wrong or absent
    // plist root, a root with nothing in it and mismatched tags. The result is null for each one,
    // so a caller can test for failure without getting half a document.
    const std::vector<std::string> texts = {
        "",
        "   \n",
        "not xml at all",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer>",
        "<?xml version=\"1.0\"?><root><dict/></root>",
        "<dict><key>a</key><integer>1</integer></dict>",
        "<plist version=\"1.0\"></plist>",
        "<plist version=\"1.0\"><dict></plist>",
        std::string(kWithNul, sizeof(kWithNul) - 1),
        deepPlist,
    };
    for (const std::string& text : texts) {
        // Shortened because the deeply nested text would otherwise flood the failure message.
        SCOPED_TRACE(text.substr(0, 60));
        EXPECT_TRUE(plist::parse(text).isNull());
    }
}

TEST(Plist, OddDictionariesKeepWhatCanBeRead)
{
    // In order: a key followed by another key, a normal pair, a value without a key, a key with an
    // unknown element, a repeated key, an array with an unknown element, and a key with nothing
    // after it.
    const std::string text = "<plist version=\"1.0\"><dict>"
                             "<key>lonely</key>"
                             "<key>a</key><integer>1</integer>"
                             "<integer>99</integer>"
                             "<key>unknown</key><whatever>x</whatever>"
                             "<key>a</key><integer>2</integer>"
                             "<key>list</key><array><integer>1</integer><bogus/><true/></array>"
                             "<key>last</key>"
                             "</dict></plist>";
    // The later of two equal keys wins, so "a" is 2. The unknown array element leaves no gap: the
    // list has two items, not three.
    const Value expected(ValueMap{{"a", Value(2)}, {"list", Value(ValueVector{Value(1), Value(true)})}});
    EXPECT_EQ(plist::parse(text), expected);
}

// Unlike a dictionary, which leaves an empty value out, an array has to write something in its
// place, or the 3 would move from index 2 to index 1.
TEST(Plist, NoneInsideAnArrayKeepsItsSlot)
{
    const Value parsed = plist::parse(plist::serialize(Value(ValueVector{Value(1), Value(), Value(3)})));
    ASSERT_EQ(parsed.asValueVector().size(), 3u);
    EXPECT_EQ(parsed.asValueVector()[1].asInt(), 0);
    EXPECT_EQ(parsed.asValueVector()[2], Value(3));
    // A null value at the root comes back as null, the same answer that unreadable input gives.
    EXPECT_TRUE(plist::parse(plist::serialize(Value())).isNull());
}

TEST(Plist, AnUnreadableNumberIsLoggedByKeyAndTypeNeverByItsText)
{
    const std::string secret = "9F8B45B30C9E0C33CEF3F6525BE5DCBDBEEDC0B4EFCD9AC0342FF0D098DDD92F";
    // Plants the text as an integer, as a real and, cut to 30 characters, as an array item. None
    // of the three is a valid number, so each takes the reader's path for unreadable numbers.
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                            "<key>ClickReportSecret</key><integer>" +
                            secret + "</integer><key>Rate</key><real>x" + secret +
                            "</real><key>Keys</key><array><integer>" + secret.substr(0, 30) +
                            "</integer></array></dict></plist>";
    // The capture has to exist before the parse, or the lines logged during it would be missed.
    engine::test::LogCapture logs;
    const Value root = engine::plist::parse(xml);
    ASSERT_EQ(root.getType(), Value::Type::Map);
    EXPECT_EQ(root.asValueMap().at("ClickReportSecret").asInt(), 0);
    // Without at least one line the loop below would pass while proving nothing.
    ASSERT_FALSE(logs.lines().empty());
    for (const auto& line : logs.lines()) {
        // Searching for the first 16 characters rather than the whole also catches a message that
        // quotes a shortened form of the text.
        EXPECT_EQ(line.message.find(secret.substr(0, 16)), std::string::npos) << line.message;
    }
    EXPECT_TRUE(logs.contains("plist", "integer under key \"ClickReportSecret\""));
    EXPECT_TRUE(logs.contains("plist", "real under key \"Rate\""));
    // An array item has no key of its own, so the message names the key of the array that holds
    // it.
    EXPECT_TRUE(logs.contains("plist", "integer under key \"Keys\""));
}
