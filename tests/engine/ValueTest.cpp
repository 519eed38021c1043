/*
 * Checks what engine::Value promises its callers about conversions, float round trips, container
 * access, copying, moving and equality. Conversions and equality run as tables, with a trace that
 * identifies the failing row. The other tests change a value step by step and read it back, since
 * most of their rules concern what a change must leave untouched.
 */
#include "engine/base/Value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

struct ConversionCase
{
    const char* name;
    Value value;
    bool asBool;
    int asInt;
    int64_t asInt64;
    double asDouble;
    std::string asString;
};

} // namespace

TEST(Value, ConvertsBetweenKinds)
{
    const double big = 1e20;
    // The bool column is not simply asInt() != 0: NaN is true yet reads as 0, and "TRUE" is true
    // while its numbers are 0. Text counts by its leading number, so "12abc" gives 12 and "abc"
    // gives 0. Numbers out of range stop at the limit of the integer type asked for: 5,000,000,000
    // becomes the int maximum but fits int64_t unchanged. Containers read as false, zero and empty
    // text even when they hold elements.
    const std::vector<ConversionCase> cases = {
        {"none", Value(), false, 0, 0, 0.0, ""},
        {"true", Value(true), true, 1, 1, 1.0, "true"},
        {"false", Value(false), false, 0, 0, 0.0, "false"},
        {"integer", Value(42), true, 42, 42, 42.0, "42"},
        {"negative integer", Value(-7), true, -7, -7, -7.0, "-7"},
        {"zero integer", Value(0), false, 0, 0, 0.0, "0"},
        {"wide integer", Value(int64_t{5'000'000'000}), true, std::numeric_limits<int>::max(), 5'000'000'000,
         5e9, "5000000000"},
        {"real truncates toward zero", Value(12.9), true, 12, 12, 12.9, "12.9"},
        {"negative real truncates toward zero", Value(-3.7), true, -3, -3, -3.7, "-3.7"},
        {"huge real clamps", Value(big), true, std::numeric_limits<int>::max(),
         std::numeric_limits<int64_t>::max(), big, "1e+20"},
        {"huge negative real clamps", Value(-big), true, std::numeric_limits<int>::min(),
         std::numeric_limits<int64_t>::min(), -big, "-1e+20"},
        {"not a number reads as zero", Value(std::nan("")), true, 0, 0, std::nan(""), "nan"},
        {"numeric text", Value("12"), true, 12, 12, 12.0, "12"},
        {"text with spaces and sign", Value(" +8 "), true, 8, 8, 8.0, " +8 "},
        {"fractional text", Value("2.5"), true, 2, 2, 2.5, "2.5"},
        {"text starting with a number", Value("12abc"), true, 12, 12, 12.0, "12abc"},
        {"word text", Value("abc"), false, 0, 0, 0.0, "abc"},
        {"zero text", Value("0"), false, 0, 0, 0.0, "0"},
        {"true text", Value("TRUE"), true, 0, 0, 0.0, "TRUE"},
        {"empty text", Value(""), false, 0, 0, 0.0, ""},
        {"overflowing text clamps", Value("99999999999999999999"), true, std::numeric_limits<int>::max(),
         std::numeric_limits<int64_t>::max(), 1e20, "99999999999999999999"},
        {"array", Value(ValueVector{Value(1)}), false, 0, 0, 0.0, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), false, 0, 0, 0.0, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asInt64(), c.asInt64);
        // NaN compares unequal even to itself, so an equality check would fail on the right
        // result.
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble()));
        } else {
            EXPECT_DOUBLE_EQ(c.value.asDouble(), c.asDouble);
        }
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

TEST(Value, FloatKeepsItsShortestDecimalForm)
{
    // A float goes into the store and the snapshot files; it must come back as the very same
    // float and be written as the short text a person would expect.
    for (const float f : {0.1f, 101.75f, -20.5f, 1.0f / 3.0f, 3.4e38f, 1e-45f, -0.0f}) {
        SCOPED_TRACE(f);
        const Value value(f);
        EXPECT_EQ(value.getType(), Value::Type::Real);
        EXPECT_EQ(value.asFloat(), f);
        // -0.0f == 0.0f holds, so the comparison above would let a lost minus sign through; the
        // sign bit catches it.
        EXPECT_EQ(std::signbit(value.asFloat()), std::signbit(f));
    }
    EXPECT_EQ(Value(0.1f).asString(), "0.1");
    // Widening 0.1f directly gives about 0.1000000015, so this match needs the double nearest to
    // the short decimal form.
    EXPECT_EQ(Value(0.1f).asDouble(), 0.1);
    // 1e300 is beyond the float maximum of about 3.4e38 and turns into infinity, where the integer
    // conversions clamp.
    EXPECT_TRUE(std::isinf(Value(1e300).asFloat()));
    EXPECT_TRUE(std::isinf(Value(std::numeric_limits<float>::infinity()).asFloat()));
}

TEST(Value, ContainersAreEmptyWhenTheKindDiffers)
{
    const Value integer(3);
    EXPECT_TRUE(integer.asValueMap().empty());
    EXPECT_TRUE(integer.asValueVector().empty());

    // A none value grows into the container asked for...
    Value grown;
    grown.asValueMap()["k"] = Value(1);
    EXPECT_EQ(grown.getType(), Value::Type::Map);
    EXPECT_EQ(grown.asValueMap().at("k").asInt(), 1);

    // ...but a value of another kind is never overwritten through the scratch container.
    Value text("keep");
    // The push lands in a container that is not part of the value. The later read must find it
    // empty again, so nothing carries over from one call to the next.
    text.asValueVector().push_back(Value(1));
    EXPECT_EQ(text.getType(), Value::Type::String);
    EXPECT_EQ(text.asString(), "keep");
    EXPECT_TRUE(text.asValueVector().empty());
}

TEST(Value, CopiesAreDeepAndMovesLeaveNone)
{
    Value original(ValueMap{{"list", Value(ValueVector{Value(1), Value("two")})}, {"n", Value(5)}});
    Value copy = original;
    // The edit reaches two levels down: the copy's list grows to three items while the original's
    // stays at two, which a shared inner container would break.
    copy.asValueMap()["list"].asValueVector().push_back(Value(3.0));
    copy.asValueMap()["n"] = Value(6);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 2u);
    EXPECT_EQ(original.asValueMap().at("n").asInt(), 5);
    EXPECT_NE(copy, original);

    Value moved = std::move(copy);
    EXPECT_TRUE(copy.isNull()); // NOLINT(bugprone-use-after-move): moved-from state is defined
    EXPECT_EQ(moved.asValueMap().at("list").asValueVector().size(), 3u);

    // Assigning a value its own child must not free the child half-way.
    Value nested(ValueMap{{"child", Value(ValueMap{{"leaf", Value("x")}})}});
    // The source lives inside the map that this assignment replaces, so its content has to be
    // taken out before the old map is destroyed.
    nested = std::move(nested.asValueMap()["child"]);
    EXPECT_EQ(nested.asValueMap().at("leaf").asString(), "x");
    Value again(ValueVector{Value(ValueVector{Value(7)})});
    // The same hazard with a copy: the element must be copied before its own vector goes.
    again = again.asValueVector()[0];
    EXPECT_EQ(again.asValueVector().at(0).asInt(), 7);
}

TEST(Value, EqualityIsByKindAndContent)
{
    struct Case
    {
        Value a;
        Value b;
        bool equal;
    };
    // Kinds must match before contents count: 1 and 1.0 differ although both read as 1 through
    // asInt(), and an empty map differs from an empty vector.
    const std::vector<Case> cases = {
        {Value(), Value(), true},
        {Value(1), Value(1), true},
        {Value(1), Value(1.0), false},
        {Value(1), Value(true), false},
        {Value("1"), Value(1), false},
        {Value(""), Value(), false},
        {Value(ValueVector{Value(1)}), Value(ValueVector{Value(1)}), true},
        {Value(ValueVector{Value(1)}), Value(ValueVector{Value(2)}), false},
        {Value(ValueMap{{"a", Value(true)}}), Value(ValueMap{{"a", Value(true)}}), true},
        {Value(ValueMap{{"a", Value(true)}}), Value(ValueMap{{"b", Value(true)}}), false},
        {Value(ValueMap{}), Value(ValueVector{}), false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal);
        EXPECT_EQ(cases[i].a != cases[i].b, !cases[i].equal);
    }
}
