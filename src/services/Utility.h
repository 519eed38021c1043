// Small helpers used across the game: text and number helpers, the score-record encoding, a
// world-space bounding box, the current screen name for analytics, and the store-page and share
// requests made of the host. No instances; every operation is static.
//
// The score encoding is a scramble, not a protection: each byte is XOR-ed with a one-byte mask
// and written as eight "0"/"1" characters, bit 0 first. Its only job is to keep the stored
// numbers from reading as numbers; the consistency check of the score records does the rest.
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <string>

namespace engine {
class Node;
}

class Utility
{
public:
    // The mask of the score encoding: the code of '0'. It makes the stored default "00000000"
    // exactly the encoding of the text "0", so an empty store and a stored 0 read the same. The
    // mask must not be the code of a digit 1 to 9, or the default would decode to that digit.
    static constexpr unsigned char kScoreMask = 0x30;

    static std::string int_to_string(int n);
    // Every occurrence of `from` replaced by `to`, scanning left to right; inserted text is never
    // searched again, so a `to` containing `from` does not loop. An empty `from` changes nothing.
    static std::string replaceString(std::string text, const std::string& from, const std::string& to);
    // The leading number of `text`: white space, an optional sign, then digits up to the first
    // non-digit. No digits reads as 0; a value out of range saturates instead of overflowing.
    static int64_t readLeadingNumber(const std::string& text);
    // readLeadingNumber, saturated to the range of int.
    static int readLeadingInt(const std::string& text);

    // The node's content rectangle through its node-to-world transform, as the enclosing
    // axis-aligned rectangle in world coordinates. A null node gives an empty rectangle (logged).
    static engine::Rect getWorldBoundingBox(const engine::Node* node);
    // The analytics screen name of SceneData's current scene.
    static std::string getCurrentSceneName();

    // Eight "0"/"1" characters per input byte: the byte XOR kScoreMask, bit 0 first.
    static std::string convertToASCIIAndBinary(const std::string& text);
    // The reverse, in groups of eight from the start: a character '1' to '9' sets its bit,
    // anything else (or a character missing from a short last group) clears it. Never fails.
    static std::string convertBinaryToASCII(const std::string& text);

    // The host opens the game's store page. The id is not passed on: the host knows its page.
    static void openAppInStore(const char* id);
    // The host shares `text`.
    static void shareContent(const std::string& text);
};
