#include "engine/io/Plist.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <charconv> // Required for: std::from_chars (locale-independent numbers)
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <system_error>

namespace engine::plist {

namespace {

constexpr const char* kTag = "plist";
// tinyxml2 refuses documents nested deeper than this anyway; the guard keeps our own
// recursion bounded whatever the parser lets through.
constexpr int kMaxDepth = 512;

constexpr const char* kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                "<plist version=\"1.0\">\n";
constexpr const char* kFooter = "</plist>\n";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Every text child joined, so that a comment or a CDATA section inside a string keeps the rest.
std::string textOf(const tinyxml2::XMLElement* element)
{
    std::string text;
    for (const tinyxml2::XMLNode* child = element->FirstChild(); child != nullptr;
         child = child->NextSibling()) {
        if (const tinyxml2::XMLText* part = child->ToText(); part != nullptr && part->Value() != nullptr) {
            text += part->Value();
        }
    }
    return text;
}

[[nodiscard]] bool parseWhole(std::string_view text, double& result)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, result);
    return error == std::errc() && end == last;
}

// Log lines name where an unreadable value sits (its nearest key) and its type, never its text:
// a settings file may hold a secret under a number's type.
const char* keyOrRoot(const std::string& key)
{
    return key.empty() ? "(the root)" : key.c_str();
}

Value readInteger(const tinyxml2::XMLElement* element, const std::string& key)
{
    const std::string raw = textOf(element);
    std::string_view text = trimmed(raw);
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    int base = 10;
    // plistlib reads "0x1F" as hexadecimal.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, magnitude, base);
    if (!digits.empty() && error == std::errc() && end == last) {
        constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        if (!negative && magnitude <= kMaxPositive) {
            return Value(static_cast<int64_t>(magnitude));
        }
        if (negative && magnitude <= kMaxPositive + 1) {
            return Value(magnitude == kMaxPositive + 1 ? std::numeric_limits<int64_t>::min()
                                                       : -static_cast<int64_t>(magnitude));
        }
    }
    // Beyond 64 bits (plistlib writes up to 2^64 - 1): keep the magnitude as a real.
    double real = 0.0;
    if (base == 10 && parseWhole(text, real)) {
        log::debug(kTag, "integer under key \"%s\" is out of range, read as a real", keyOrRoot(key));
        return Value(real);
    }
    log::warn(kTag, "integer under key \"%s\" is not a number, read as 0", keyOrRoot(key));
    return Value(0);
}

Value readReal(const tinyxml2::XMLElement* element, const std::string& key)
{
    const std::string raw = textOf(element);
    double real = 0.0;
    if (parseWhole(trimmed(raw), real)) {
        return Value(real);
    }
    log::warn(kTag, "real under key \"%s\" is not a number, read as 0", keyOrRoot(key));
    return Value(0.0);
}

Value readElement(const tinyxml2::XMLElement* element, int depth, const std::string& key);

Value readDict(const tinyxml2::XMLElement* element, int depth)
{
    ValueMap map;
    const tinyxml2::XMLElement* child = element->FirstChildElement();
    while (child != nullptr) {
        if (std::strcmp(child->Name(), "key") != 0) {
            log::debug(kTag, "skipping <%s> where a dict expects a key", child->Name());
            child = child->NextSiblingElement();
            continue;
        }
        const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
        if (valueElement == nullptr) {
            log::debug(kTag, "key \"%s\" has no value", textOf(child).c_str());
            break;
        }
        if (std::strcmp(valueElement->Name(), "key") == 0) {
            log::debug(kTag, "key \"%s\" has no value", textOf(child).c_str());
            child = valueElement;
            continue;
        }
        std::string key = textOf(child);
        Value value = readElement(valueElement, depth + 1, key);
        if (!value.isNull()) {
            map[std::move(key)] = std::move(value);
        }
        child = valueElement->NextSiblingElement();
    }
    return Value(std::move(map));
}

Value readArray(const tinyxml2::XMLElement* element, int depth, const std::string& key)
{
    ValueVector vector;
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        Value value = readElement(child, depth + 1, key);
        if (!value.isNull()) {
            vector.push_back(std::move(value));
        }
    }
    return Value(std::move(vector));
}

// `key` is the nearest dict key above the element (an array's items share their array's).
Value readElement(const tinyxml2::XMLElement* element, int depth, const std::string& key)
{
    if (depth > kMaxDepth) {
        log::warn(kTag, "property list nested deeper than %d levels, the rest is skipped", kMaxDepth);
        return Value();
    }
    const std::string_view name = element->Name();
    if (name == "dict") {
        return readDict(element, depth);
    }
    if (name == "array") {
        return readArray(element, depth, key);
    }
    if (name == "string") {
        return Value(textOf(element));
    }
    if (name == "integer") {
        return readInteger(element, key);
    }
    if (name == "real") {
        return readReal(element, key);
    }
    if (name == "true") {
        return Value(true);
    }
    if (name == "false") {
        return Value(false);
    }
    if (name == "date") {
        // Kept as its ISO 8601 text ("2024-01-31T12:00:00Z"): nothing here does date arithmetic.
        return Value(std::string(trimmed(textOf(element))));
    }
    if (name == "data") {
        // Kept as its base64 text without the line breaks plistlib puts in.
        std::string base64;
        for (const char c : textOf(element)) {
            if (!isSpace(c)) {
                base64 += c;
            }
        }
        return Value(std::move(base64));
    }
    log::debug(kTag, "skipping unknown element <%s>", element->Name());
    return Value();
}

void indent(std::string& out, int level)
{
    out.append(static_cast<size_t>(level), '\t');
}

bool isBlank(const std::string& text)
{
    for (const char c : text) {
        if (!isSpace(c)) {
            return false;
        }
    }
    return true;
}

bool hasAt(const std::string& text, size_t at, std::string_view part)
{
    return at <= text.size() && text.compare(at, part.size(), part) == 0;
}

// tinyxml2 drops a text made only of white space ("<string>   </string>"), which plistlib
// writes for such strings. Turning its first character into a character reference keeps it.
// Returns false when the document has no such text.
[[nodiscard]] bool protectBlankTexts(const std::string& xml, std::string& out)
{
    size_t copied = 0;
    for (size_t close = xml.find('>'); close != std::string::npos; close = xml.find('>', close + 1)) {
        const size_t start = close + 1;
        if (start >= xml.size() || !isSpace(xml[start])) {
            continue;
        }
        const bool opensText = (start >= 8 && hasAt(xml, start - 8, "<string>")) ||
                               (start >= 5 && hasAt(xml, start - 5, "<key>"));
        if (!opensText) {
            continue;
        }
        size_t end = start;
        while (end < xml.size() && isSpace(xml[end])) {
            ++end;
        }
        if (!hasAt(xml, end, "</string>") && !hasAt(xml, end, "</key>")) {
            continue;
        }
        out.append(xml, copied, start - copied);
        size_t skip = 1;
        if (xml[start] == '\r') {
            // XML reads a CR or CR LF as one line feed.
            out += "&#10;";
            skip = (start + 1 < end && xml[start + 1] == '\n') ? 2 : 1;
        } else {
            out += "&#" + std::to_string(static_cast<int>(xml[start])) + ";";
        }
        copied = start + skip;
    }
    if (copied == 0) {
        return false;
    }
    out.append(xml, copied, std::string::npos);
    return true;
}

void appendEscaped(std::string& out, const std::string& text)
{
    size_t first = 0;
    if (!text.empty() && isBlank(text)) {
        // See protectBlankTexts: a reference first keeps the white space through tinyxml2.
        out += "&#" + std::to_string(static_cast<int>(text.front())) + ";";
        first = 1;
    }
    for (const char c : std::string_view(text).substr(first)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // A bare carriage return would be read back as a line feed.
            out += "&#13;";
            break;
        case '\0':
            // Cannot be carried by XML at all, and would cut the text short on reading.
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') {
                char reference[8];
                std::snprintf(reference, sizeof(reference), "&#%d;", static_cast<int>(c));
                out += reference;
            } else {
                out += c;
            }
        }
    }
}

void writeValue(std::string& out, const Value& value, int level);

void writeMap(std::string& out, const ValueMap& map, int level)
{
    bool any = false;
    for (const auto& [key, value] : map) {
        if (value.isNull()) {
            // A missing key reads exactly like a none value, so nothing is lost by leaving it out.
            continue;
        }
        if (!any) {
            indent(out, level);
            out += "<dict>\n";
            any = true;
        }
        indent(out, level + 1);
        out += "<key>";
        appendEscaped(out, key);
        out += "</key>\n";
        writeValue(out, value, level + 1);
    }
    indent(out, level);
    out += any ? "</dict>\n" : "<dict/>\n";
}

void writeVector(std::string& out, const ValueVector& vector, int level)
{
    if (vector.empty()) {
        indent(out, level);
        out += "<array/>\n";
        return;
    }
    indent(out, level);
    out += "<array>\n";
    for (const Value& value : vector) {
        writeValue(out, value, level + 1);
    }
    indent(out, level);
    out += "</array>\n";
}

void writeValue(std::string& out, const Value& value, int level)
{
    switch (value.getType()) {
    case Value::Type::Map:
        writeMap(out, value.asValueMap(), level);
        return;
    case Value::Type::Vector:
        writeVector(out, value.asValueVector(), level);
        return;
    case Value::Type::Boolean:
        indent(out, level);
        out += value.asBool() ? "<true/>\n" : "<false/>\n";
        return;
    case Value::Type::Integer:
        indent(out, level);
        out += "<integer>" + value.asString() + "</integer>\n";
        return;
    case Value::Type::Real:
        indent(out, level);
        out += "<real>" + value.asString() + "</real>\n";
        return;
    case Value::Type::String:
        indent(out, level);
        out += "<string>";
        appendEscaped(out, value.asString());
        out += "</string>\n";
        return;
    case Value::Type::None:
        // Only reached inside an array, where the slot must stay: an empty string reads as the
        // same 0, false and "" that a none value does.
        indent(out, level);
        out += "<string></string>\n";
        return;
    }
}

} // namespace

Value parse(const std::string& xml)
{
    if (xml.empty()) {
        return Value();
    }
    std::string protectedXml;
    const std::string& text = protectBlankTexts(xml, protectedXml) ? protectedXml : xml;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log::debug(kTag, "not XML: %s", document.ErrorStr());
        return Value();
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), "plist") != 0) {
        log::debug(kTag, "the document's root is <%s>, not <plist>", root != nullptr ? root->Name() : "");
        return Value();
    }
    const tinyxml2::XMLElement* object = root->FirstChildElement();
    if (object == nullptr) {
        return Value();
    }
    return readElement(object, 0, std::string());
}

std::string serialize(const Value& root)
{
    std::string out = kHeader;
    if (!root.isNull()) {
        writeValue(out, root, 0);
    }
    out += kFooter;
    return out;
}

std::string serialize(const ValueMap& root)
{
    std::string out = kHeader;
    writeMap(out, root, 0);
    out += kFooter;
    return out;
}

} // namespace engine::plist
