// Pending Java exceptions at the edge of the bridge.
//
// JNI forbids almost every call while an exception is pending, and a native that returns with
// one pending throws it into the host. A failed lookup or a throwing host method must instead
// leave the game on its defaults, so the bridge checks after every JNI call that can throw and
// turns the exception into a log line.
#pragma once

#include <jni.h>

#include <string>

namespace platform {

// When an exception is pending: clears it and logs it (tag "host") with `context` and the
// exception's own text. Returns whether there was one.
bool clearJavaException(JNIEnv* env, const std::string& context);

} // namespace platform
