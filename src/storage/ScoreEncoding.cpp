/*
 * Turns text into a string of '0' and '1' characters and back, and reads numbers from the front of
 * a text. The functions share no state and report no errors: malformed input still gives a result,
 * and numbers out of range are clamped.
 */
#include "storage/ScoreEncoding.h"

#include <climits>

namespace {

constexpr int kBitsPerByte = 8;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

std::string ScoreEncoding::encode(const std::string& text)
{
    std::string binary;
    binary.reserve(text.size() * kBitsPerByte);
    for (const char c : text) {
        // '5' (0x35) becomes 0x05 under the mask and is written as "10100000".
        const unsigned char byte = static_cast<unsigned char>(c) ^ kMask;
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            binary.push_back(((byte >> bit) & 1) != 0 ? '1' : '0');
        }
    }
    return binary;
}

std::string ScoreEncoding::decode(const std::string& text)
{
    std::string decoded;
    // Rounds up, because a short last group still yields a byte: 9 characters give 2.
    decoded.reserve((text.size() + kBitsPerByte - 1) / kBitsPerByte);
    for (size_t start = 0; start < text.size(); start += kBitsPerByte) {
        unsigned char byte = 0;
        for (int bit = 0; bit < kBitsPerByte; ++bit) {
            const size_t index = start + static_cast<size_t>(bit);
            // A character sets its bit when it reads as a non-zero decimal digit.
            if (index < text.size() && text[index] >= '1' && text[index] <= '9') {
                byte = static_cast<unsigned char>(byte | (1u << bit));
            }
        }
        decoded.push_back(static_cast<char>(byte ^ kMask));
    }
    return decoded;
}

int64_t ScoreEncoding::readLeadingNumber(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulated as a negative number, whose range is one larger, so INT64_MIN reads exactly.
    int64_t value = 0;
    bool saturated = false;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        if (saturated) {
            continue;
        }
        // Tests before multiplying, so the step below cannot overflow. At -922337203685477580 a
        // digit 8 still fits and gives INT64_MIN exactly, while a 9 saturates. Later digits are
        // then skipped.
        if (value < (INT64_MIN + digit) / 10) {
            saturated = true;
            value = INT64_MIN;
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative) {
        return value;
    }
    // INT64_MIN has no positive counterpart, so negating it would overflow; it becomes INT64_MAX
    // instead.
    return value == INT64_MIN ? INT64_MAX : -value;
}

int ScoreEncoding::readLeadingInt(const std::string& text)
{
    const int64_t value = readLeadingNumber(text);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
