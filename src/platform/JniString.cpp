/*
 * Converts between JNI strings and UTF-8 std::string through arrays of UTF-16 units, and on
 * failure clears the JNI exception so that the caller can go on making JNI calls.
 */
#if defined(VEXEL_HAVE_JNI)

#include "platform/JniString.h"

#include "engine/base/Log.h"
#include "platform/Utf16.h"

#include <climits>
#include <vector>

namespace platform {

std::string fromJavaString(JNIEnv* env, jstring text)
{
    if (!text) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        // Not through clearJavaException: describing an exception needs this very function.
        env->ExceptionClear();
        engine::log::warn("host", "could not read a host string of %d characters", static_cast<int>(length));
        return {};
    }
    // GetStringChars promises no terminating zero, so the length fetched above bounds the copy.
    // The units are copied because the JVM's buffer has to be released on this path before the
    // function returns.
    std::u16string units(static_cast<size_t>(length), u'\0');
    for (jsize i = 0; i < length; ++i) {
        units[static_cast<size_t>(i)] = static_cast<char16_t>(chars[i]);
    }
    env->ReleaseStringChars(text, chars);
    return utf16ToUtf8(units);
}

jstring toJavaString(JNIEnv* env, const std::string& text)
{
    const std::u16string units = utf8ToUtf16(text);
    // NewString takes its length as a signed 32-bit jsize; a larger count would not survive the
    // cast below.
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        engine::log::warn("host", "a text of %zu bytes is too long for a host string", text.size());
        return nullptr;
    }
    // One spare unit so that even an empty text hands NewString a real buffer.
    std::vector<jchar> chars(units.size() + 1, 0);
    for (size_t i = 0; i < units.size(); ++i) {
        chars[i] = static_cast<jchar>(units[i]);
    }
    // The length leaves out the spare unit: "abc" fills four slots but passes 3.
    const jstring result = env->NewString(chars.data(), static_cast<jsize>(units.size()));
    if (!result || env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::log::warn("host", "could not make a host string of %zu characters", units.size());
        return nullptr;
    }
    return result;
}

} // namespace platform

#endif
