// The text form of the stored score numbers, which the score records write and Utility offers
// to the rest of the game under its own names.
//
// The encoding is a scramble, not a protection: each byte is XOR-ed with a one-byte mask and
// written as eight "0"/"1" characters, bit 0 first. Its only job is to keep the stored numbers
// from reading as numbers; the consistency check of the score records does the rest.
#pragma once

#include <cstdint>
#include <string>

class ScoreEncoding
{
public:
    // The code of '0'. It makes the stored default "00000000" exactly the encoding of the text
    // "0", so an empty store and a stored 0 read the same. The mask must not be the code of a
    // digit 1 to 9, or the default would decode to that digit.
    static constexpr unsigned char kMask = 0x30;

    // Eight "0"/"1" characters per input byte: the byte XOR kMask, bit 0 first.
    static std::string encode(const std::string& text);
    // The reverse, in groups of eight from the start: a character '1' to '9' sets its bit,
    // anything else (or a character missing from a short last group) clears it. Never fails.
    static std::string decode(const std::string& text);

    // The leading number of `text`: white space, an optional sign, then digits up to the first
    // non-digit. No digits reads as 0; a value out of range saturates instead of overflowing.
    static int64_t readLeadingNumber(const std::string& text);
    // readLeadingNumber, saturated to the range of int.
    static int readLeadingInt(const std::string& text);
};
