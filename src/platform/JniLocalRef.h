// Owns one JNI local reference and deletes it when it goes out of scope.
//
// A thread that the bridge attaches to the JVM never returns to Java, so nothing frees its
// local references for it: every class, string or exception the bridge obtains is held in one
// of these, and the reference table stays flat however many calls the thread makes.
#pragma once

#include <jni.h>

#include <utility>

namespace platform {

template <typename T> class JniLocalRef
{
public:
    JniLocalRef(JNIEnv* env, T ref) : _env(env), _ref(ref) {}
    JniLocalRef(JniLocalRef&& other) noexcept : _env(other._env), _ref(std::exchange(other._ref, nullptr)) {}
    JniLocalRef(const JniLocalRef&) = delete;
    JniLocalRef& operator=(const JniLocalRef&) = delete;
    JniLocalRef& operator=(JniLocalRef&&) = delete;
    ~JniLocalRef()
    {
        if (_ref) {
            _env->DeleteLocalRef(_ref);
        }
    }

    T get() const { return _ref; }
    explicit operator bool() const { return _ref != nullptr; }

private:
    JNIEnv* _env;
    T _ref;
};

} // namespace platform
