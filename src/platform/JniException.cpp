/*
 * Takes a pending Java exception off the thread and turns it into one warning line. The text comes
 * from calling the exception's own toString, and a failure on that path is cleared too and
 * replaced by a fixed text.
 */
#if defined(VEXEL_HAVE_JNI)

#include "platform/JniException.h"

#include "engine/base/Log.h"
#include "platform/JniLocalRef.h"
#include "platform/JniString.h"

namespace platform {

namespace {

// Throwable.toString(), e.g. "java.lang.NoSuchMethodError: getScreenRateGame". Runs with no
// exception pending; anything it raises itself is cleared.
std::string describe(JNIEnv* env, jthrowable exception)
{
    const JniLocalRef<jclass> type(env, env->GetObjectClass(exception));
    const jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    // A failed GetMethodID leaves its own exception pending, which would otherwise outlast the one
    // being described.
    if (!toString) {
        env->ExceptionClear();
        return "(no description)";
    }
    const JniLocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(exception, toString)));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "(no description)";
    }
    return fromJavaString(env, text.get());
}

} // namespace

bool clearJavaException(JNIEnv* env, const std::string& context)
{
    if (!env->ExceptionCheck()) {
        return false;
    }
    // The order matters: ExceptionClear drops the pending exception, so the reference is taken
    // first, and describe makes JNI calls that need it cleared.
    const JniLocalRef<jthrowable> exception(env, env->ExceptionOccurred());
    env->ExceptionClear();
    const std::string text = exception ? describe(env, exception.get()) : std::string("(unknown)");
    engine::log::warn("host", "%s: %s", context.c_str(), text.c_str());
    return true;
}

} // namespace platform

#endif
