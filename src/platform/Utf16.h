// Standard UTF-8 <-> UTF-16, the form of host (Java) strings.
//
// JNI's own UTF-8 functions (NewStringUTF, GetStringUTFChars) speak "modified UTF-8", which
// writes NUL as two bytes and characters outside the Basic Multilingual Plane (emoji) as two
// three-byte surrogates; the game's texts are standard UTF-8, so the JNI bridge converts through
// UTF-16 with these functions instead, and every character survives the trip both ways.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Malformed input (a stray continuation byte, a truncated or overlong sequence, an encoded
// surrogate, a value above U+10FFFF) becomes U+FFFD, one per offending byte, never a failure.
std::u16string utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

} // namespace platform
