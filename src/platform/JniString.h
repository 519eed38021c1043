// Host strings over JNI in standard UTF-8, through UTF-16 (see Utf16.h for why JNI's own UTF-8
// functions are not used).
#pragma once

#include <jni.h>

#include <string>

namespace platform {

// A copy of the host string; a null reference reads as "". When the JVM cannot hand the
// characters over (out of memory), the exception is cleared and logged and "" is returned.
std::string fromJavaString(JNIEnv* env, jstring text);
// A new local reference that the caller deletes, or nullptr (exception cleared and logged).
jstring toJavaString(JNIEnv* env, const std::string& text);

} // namespace platform
