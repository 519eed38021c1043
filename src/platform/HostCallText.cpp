/*
 * Turns a host call into log text by choosing a format for the type each value holds and joining
 * the arguments with commas. Strings pass through quote(), so a newline inside one does not split
 * the log entry.
 */
#include "platform/HostCallText.h"

#include <cstdio>

namespace platform {

namespace {

std::string quote(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\0') {
            // Callers print the result through c_str(), which would cut the entry off at a raw
            // zero byte.
            out += "\\0";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace

std::string formatHostValue(const HostValue& value)
{
    struct Visitor
    {
        std::string operator()(std::monostate) const { return "void"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(int64_t v) const { return std::to_string(v); }
        std::string operator()(float v) const
        {
            char buffer[32];
            // Large values switch to exponent form: 0.5 prints as 0.5, but 1234567 prints as
            // 1.23457e+06.
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
            return buffer;
        }
        std::string operator()(const std::string& v) const { return quote(v); }
    };
    return std::visit(Visitor{}, value);
}

std::string formatHostCall(const std::string& method, const std::vector<HostValue>& args)
{
    std::string out = method;
    out += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        out += formatHostValue(args[i]);
    }
    out += ')';
    return out;
}

} // namespace platform
