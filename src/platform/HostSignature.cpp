/*
 * Reads a signature from left to right with a single position, then uses the resulting list of
 * types to check and adapt a call's arguments. Parsing refuses the whole text at the first part it
 * cannot read, so a HostSignature obtained from it is complete. The argument check runs on that
 * parsed list and compares each value's carried type with the parameter at the same index.
 */
#include "platform/HostSignature.h"

namespace platform {

namespace {

constexpr std::string_view kStringDescriptor = "Ljava/lang/String;";

// Reads one field descriptor at `pos` and advances past it.
[[nodiscard]] std::optional<HostType> readType(std::string_view text, size_t& pos)
{
    // Reached with nothing left to read when the result is absent, as in "(I)", where the position
    // is already 3 of 3.
    if (pos >= text.size()) {
        return std::nullopt;
    }
    switch (text[pos]) {
    case 'Z':
        ++pos;
        return HostType::Boolean;
    case 'I':
        ++pos;
        return HostType::Int;
    case 'J':
        ++pos;
        return HostType::Long;
    case 'F':
        ++pos;
        return HostType::Float;
    case 'L':
        // substr stops at the end of the text, so a cut-off descriptor compares unequal instead of
        // reading past the end.
        if (text.substr(pos, kStringDescriptor.size()) == kStringDescriptor) {
            pos += kStringDescriptor.size();
            return HostType::String;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<HostSignature> HostSignature::parse(std::string_view signature)
{
    if (signature.empty() || signature.front() != '(') {
        return std::nullopt;
    }
    HostSignature result;
    size_t pos = 1;
    while (pos < signature.size() && signature[pos] != ')') {
        const std::optional<HostType> type = readType(signature, pos);
        if (!type) {
            return std::nullopt;
        }
        result._parameters.push_back(*type);
    }
    // The loop also ends when the text runs out, as in "(IF", which has no closing parenthesis to
    // step over.
    if (pos >= signature.size()) {
        return std::nullopt;
    }
    ++pos; // the ')'
    // 'V' is accepted here and not in readType, so "()V" parses while "(V)V" fails.
    if (pos < signature.size() && signature[pos] == 'V') {
        ++pos;
        result._result = HostType::Void;
    } else {
        const std::optional<HostType> type = readType(signature, pos);
        if (!type) {
            return std::nullopt;
        }
        result._result = *type;
    }
    // Anything after the result makes the text invalid: "()VI" stops at 3 of 4 characters.
    if (pos != signature.size()) {
        return std::nullopt;
    }
    return result;
}

std::optional<std::vector<HostValue>> HostSignature::coerce(const std::vector<HostValue>& args) const
{
    if (args.size() != _parameters.size()) {
        return std::nullopt;
    }
    std::vector<HostValue> out;
    out.reserve(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const HostType wanted = _parameters[i];
        const HostType given = hostTypeOf(args[i]);
        if (wanted == given) {
            out.push_back(args[i]);
        } else if (wanted == HostType::Long && given == HostType::Int) {
            // Widening keeps the value: an int 120 given for "J" becomes the 64-bit 120. A long
            // given for an int is refused, since it might not fit.
            out.emplace_back(static_cast<int64_t>(std::get<int32_t>(args[i])));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

HostType hostTypeOf(const HostValue& value)
{
    struct Visitor
    {
        HostType operator()(std::monostate) const { return HostType::Void; }
        HostType operator()(bool) const { return HostType::Boolean; }
        HostType operator()(int32_t) const { return HostType::Int; }
        HostType operator()(int64_t) const { return HostType::Long; }
        HostType operator()(float) const { return HostType::Float; }
        HostType operator()(const std::string&) const { return HostType::String; }
    };
    return std::visit(Visitor{}, value);
}

} // namespace platform
