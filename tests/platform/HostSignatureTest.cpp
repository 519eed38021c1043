/*
 * Checks the parser that turns a JNI-style method signature into parameter types and a result
 * type, and the coercion that fits an argument list to them. Parsing gives an empty optional for
 * text it refuses. A parsed signature then takes or refuses an argument list as a whole, again
 * through an optional.
 */
#include "platform/HostSignature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::HostSignature;
using platform::HostType;
using platform::HostValue;

TEST(HostSignature, ReadsEverySignatureTheGameUses)
{
    struct Case
    {
        const char* text;
        std::vector<HostType> parameters;
        HostType result;
    };
    const std::vector<Case> cases = {
        {"()V", {}, HostType::Void},
        {"()Z", {}, HostType::Boolean},
        {"()F", {}, HostType::Float},
        {"(I)V", {HostType::Int}, HostType::Void},
        {"(Ljava/lang/String;)V", {HostType::String}, HostType::Void},
        {"(Ljava/lang/String;F)V", {HostType::String, HostType::Float}, HostType::Void},
        {"(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {HostType::String, HostType::String, HostType::String},
         HostType::Void},
        {"(ZJ)Ljava/lang/String;", {HostType::Boolean, HostType::Long}, HostType::String},
        {"()J", {}, HostType::Long},
        {"()I", {}, HostType::Int},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<HostSignature> parsed = HostSignature::parse(c.text);
        // Has to stop the test on failure, because the next lines dereference the optional.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->getParameters(), c.parameters);
        EXPECT_EQ(parsed->getResult(), c.result);
    }
}

TEST(HostSignature, RefusesWhatItCannotCarry)
{
    // The whole text must match: "()VV" fails for what follows a good signature and " ()V" for the
    // space before one.
    const std::vector<const char*> refused = {
        "",
        "V",
        "()",
        "(",
        "(I",
        "()VV",
        "(V)V", // void is no parameter type
        "(D)V", // double
        "(B)V", // byte
        "([I)V", // array
        "(Ljava/lang/Object;)V",
        "(Ljava/lang/String)V", // missing ';'
        "()Ljava/lang/Strin",
        " ()V",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(HostSignature::parse(text)) << '"' << text << '"';
    }
}

TEST(HostSignature, CoercesArgumentsToTheParameterTypes)
{
    const HostSignature signature = *HostSignature::parse("(Ljava/lang/String;FJ)V");
    // The J parameter takes the int32_t -7 as the int64_t -7; the string and the float pass
    // through unchanged.
    const std::optional<std::vector<HostValue>> widened =
        signature.coerce({std::string("id"), 0.5f, int32_t{-7}});
    ASSERT_TRUE(widened);
    const std::vector<HostValue> expected = {std::string("id"), 0.5f, int64_t{-7}};
    EXPECT_EQ(*widened, expected);

    struct Case
    {
        const char* why;
        std::vector<HostValue> args;
    };
    // The signature wants a string, a float and a long, so a list of two or four arguments fails
    // on its length alone.
    const std::vector<Case> refused = {
        {"too few", {std::string("id"), 0.5f}},
        {"too many", {std::string("id"), 0.5f, int64_t{1}, int64_t{2}}},
        {"an int for a float", {std::string("id"), int32_t{1}, int64_t{1}}},
        {"a bool for a string", {true, 0.5f, int64_t{1}}},
        {"void for a long", {std::string("id"), 0.5f, HostValue{}}},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(signature.coerce(c.args)) << c.why;
    }
    // Widening goes one way only: even the value 1, which would fit an int, is refused.
    EXPECT_FALSE(HostSignature::parse("(I)V")->coerce({int64_t{1}})) << "a long is not narrowed to an int";
}

} // namespace
