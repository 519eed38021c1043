/*
 * Carries a host call into the JVM. The signature and arguments are checked first, without
 * touching the JVM; then the calling thread gets its JNIEnv, the class and method are looked up,
 * the arguments become Java values and the method runs. A failure at any of these steps ends the
 * call with nullopt. Classes, method IDs and failed lookups are cached across threads under one
 * mutex, which is not held during the JNI lookups or the host method itself.
 */
#if defined(VEXEL_HAVE_JNI)

#include "platform/JniHostBridge.h"

#include "engine/base/Log.h"
#include "platform/HostCallText.h"
#include "platform/HostSignature.h"
#include "platform/JniException.h"
#include "platform/JniLocalRef.h"
#include "platform/JniString.h"

namespace platform {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
char kNativeThreadName[] = "vexel-native";

// Detaches, at thread exit, a thread that the bridge attached. Threads that were attached
// already (the host's own) are left as they are.
class ThreadAttachment
{
public:
    // Runs when the thread ends. The pointer is still null on a thread the bridge did not attach,
    // so nothing is detached there.
    ~ThreadAttachment()
    {
        if (_vm) {
            _vm->DetachCurrentThread();
        }
    }
    void attachedTo(JavaVM* vm) { _vm = vm; }

private:
    JavaVM* _vm = nullptr;
};

// One per thread, so each attached thread detaches itself; DetachCurrentThread acts on the calling
// thread only.
thread_local ThreadAttachment t_attachment;

// Android's jni.h declares the env parameter as JNIEnv**, the desktop JDK's as void**, hence the
// two forms.
jint attachCurrentThread(JavaVM* vm, JNIEnv** env, JavaVMAttachArgs* args)
{
#if defined(__ANDROID__)
    return vm->AttachCurrentThread(env, args);
#else
    return vm->AttachCurrentThread(reinterpret_cast<void**>(env), args);
#endif
}

std::string describeCall(const std::string& className, const std::string& methodName,
                         const std::string& signature)
{
    return className + "." + methodName + signature;
}

} // namespace

// Looks the classes up ahead of time on the constructing thread. On a natively attached thread
// FindClass uses the system class loader, which on Android does not see the application's classes;
// later calls from such threads then find them in the cache. A class missing here is not entered
// in the failed lookups, so a later call tries it again.
JniHostBridge::JniHostBridge(JavaVM* vm, JNIEnv* env, const std::vector<std::string>& hostClasses) : _vm(vm)
{
    for (const std::string& name : hostClasses) {
        findClass(env, name);
    }
}

JniHostBridge::~JniHostBridge()
{
    JNIEnv* env = nullptr;
    if (!_vm || _vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) != JNI_OK) {
        // Without an env of this thread the references cannot be released; the JVM is going
        // away with the library in that case.
        return;
    }
    // Only the classes are global references that need releasing; method IDs are not references.
    for (const auto& [name, type] : _classes) {
        env->DeleteGlobalRef(type);
    }
}

// A JNIEnv belongs to one thread, so it is fetched for each call and not stored in the bridge.
JNIEnv* JniHostBridge::envForCurrentThread(JavaVM* vm)
{
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (state == JNI_OK) {
        return env;
    }
    if (state != JNI_EDETACHED) {
        engine::log::error("host", "the JVM does not offer JNI version 1.6 (GetEnv: %d)",
                           static_cast<int>(state));
        return nullptr;
    }
    // The fields are version, thread name and thread group; a null group means the main one.
    JavaVMAttachArgs args{kJniVersion, kNativeThreadName, nullptr};
    if (attachCurrentThread(vm, &env, &args) != JNI_OK) {
        engine::log::error("host", "could not attach a native thread to the JVM");
        return nullptr;
    }
    // Reached only when this function did the attaching, so a thread that already had an env is
    // not detached by the bridge. Later calls on this thread return at JNI_OK above.
    t_attachment.attachedTo(vm);
    return env;
}

// Returns a global reference owned by the cache: callers must not delete it, and it stays valid
// until the bridge is destroyed. Null means the class was not found or could not be kept, with any
// exception already cleared.
jclass JniHostBridge::findClass(JNIEnv* env, const std::string& className)
{
    {
        const std::lock_guard<std::mutex> lock(_cacheMutex);
        const auto found = _classes.find(className);
        if (found != _classes.end()) {
            return found->second;
        }
    }
    const JniLocalRef<jclass> local(env, env->FindClass(className.c_str()));
    if (clearJavaException(env, "host class " + className + " not found") || !local) {
        return nullptr;
    }
    // A local reference is valid only on this thread and for a limited time, so the cache needs a
    // global one.
    const auto global = static_cast<jclass>(env->NewGlobalRef(local.get()));
    if (!global) {
        clearJavaException(env, "could not keep host class " + className);
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(_cacheMutex);
    // The lock was released during the lookup, so another thread may have stored the class first.
    // emplace then keeps that entry, and this thread's extra reference is dropped.
    const auto [entry, inserted] = _classes.emplace(className, global);
    if (!inserted) {
        // Another thread cached it meanwhile.
        env->DeleteGlobalRef(global);
    }
    return entry->second;
}

jmethodID JniHostBridge::findStaticMethod(JNIEnv* env, jclass type, const std::string& className,
                                          const std::string& methodName, const std::string& signature)
{
    // The signature is part of the key, so overloads get separate entries, such as
    // "com/vexel/game/HostActivity.submitScore(I)V".
    const std::string key = describeCall(className, methodName, signature);
    {
        const std::lock_guard<std::mutex> lock(_cacheMutex);
        const auto found = _methods.find(key);
        if (found != _methods.end()) {
            return found->second;
        }
    }
    // The ID stays valid while its class is loaded, which the global reference in the class cache
    // ensures.
    const jmethodID method = env->GetStaticMethodID(type, methodName.c_str(), signature.c_str());
    if (clearJavaException(env, "host method " + key + " not found") || !method) {
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(_cacheMutex);
    // If two threads looked the method up at once, the first entry stays; both IDs name the same
    // method, so either may be returned.
    _methods.emplace(key, method);
    return method;
}

std::optional<JniHostBridge::HostMethod> JniHostBridge::lookUp(JNIEnv* env, const std::string& className,
                                                               const std::string& methodName,
                                                               const std::string& signature)
{
    const std::string key = describeCall(className, methodName, signature);
    {
        const std::lock_guard<std::mutex> lock(_cacheMutex);
        // Checked before any JNI lookup, so a method that failed once is refused for the life of
        // the bridge without asking the JVM again.
        if (_failedLookups.count(key) != 0) {
            return std::nullopt;
        }
    }
    const jclass type = findClass(env, className);
    const jmethodID method = type ? findStaticMethod(env, type, className, methodName, signature) : nullptr;
    if (!method) {
        // Logged by the lookup, once: a host without the method would be asked again, and the
        // failure logged again, at every poll otherwise.
        const std::lock_guard<std::mutex> lock(_cacheMutex);
        _failedLookups.insert(key);
        return std::nullopt;
    }
    return HostMethod{type, method};
}

// `values` must come from coerce on the same signature: that makes the sizes equal and each
// std::get match the type held. False means the call must not be made.
bool JniHostBridge::toJavaArguments(JNIEnv* env, const HostSignature& signature,
                                    const std::vector<HostValue>& values, std::vector<jvalue>& jargs,
                                    std::vector<JniLocalRef<jstring>>& strings)
{
    jargs.assign(values.size(), jvalue{});
    strings.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const HostValue& value = values[i];
        switch (signature.getParameters()[i]) {
        case HostType::Boolean:
            jargs[i].z = std::get<bool>(value) ? JNI_TRUE : JNI_FALSE;
            break;
        case HostType::Int:
            jargs[i].i = std::get<int32_t>(value);
            break;
        case HostType::Long:
            jargs[i].j = std::get<int64_t>(value);
            break;
        case HostType::Float:
            jargs[i].f = std::get<float>(value);
            break;
        case HostType::String: {
            const jstring text = toJavaString(env, std::get<std::string>(value));
            if (!text) {
                return false;
            }
            // The jvalue holds only the bare handle, while `strings` owns the reference. It must
            // therefore outlive the host call, not just this loop.
            strings.emplace_back(env, text);
            jargs[i].l = text;
            break;
        }
        // A parsed signature has no void parameter, so this case only completes the switch.
        case HostType::Void:
            return false;
        }
    }
    return true;
}

// `result` must be the return type in the signature that `target` was looked up with, because JNI
// has a separate call function for each return type.
std::optional<HostValue> JniHostBridge::invoke(JNIEnv* env, const HostMethod& target, HostType result,
                                               const jvalue* argv, const std::string& context)
{
    // The value of the call, or nullopt when it threw (logged and cleared).
    auto unlessThrown = [&](HostValue value) -> std::optional<HostValue> {
        // After a throw the returned value means nothing, so the exception is checked before the
        // value is passed on.
        if (clearJavaException(env, context)) {
            return std::nullopt;
        }
        return value;
    };
    switch (result) {
    case HostType::Void:
        env->CallStaticVoidMethodA(target.type, target.method, argv);
        return unlessThrown(HostValue{std::monostate{}});
    case HostType::Boolean: {
        const jboolean value = env->CallStaticBooleanMethodA(target.type, target.method, argv);
        return unlessThrown(HostValue{value != JNI_FALSE});
    }
    case HostType::Int: {
        const jint value = env->CallStaticIntMethodA(target.type, target.method, argv);
        return unlessThrown(HostValue{static_cast<int32_t>(value)});
    }
    case HostType::Long: {
        const jlong value = env->CallStaticLongMethodA(target.type, target.method, argv);
        return unlessThrown(HostValue{static_cast<int64_t>(value)});
    }
    case HostType::Float: {
        const jfloat value = env->CallStaticFloatMethodA(target.type, target.method, argv);
        return unlessThrown(HostValue{static_cast<float>(value)});
    }
    case HostType::String: {
        const JniLocalRef<jobject> value(env, env->CallStaticObjectMethodA(target.type, target.method, argv));
        // Checked before the conversion, because reading the string makes further JNI calls, which
        // are not allowed with an exception pending.
        if (clearJavaException(env, context)) {
            return std::nullopt;
        }
        return HostValue{fromJavaString(env, static_cast<jstring>(value.get()))};
    }
    }
    return std::nullopt;
}

std::optional<HostValue> JniHostBridge::callStatic(const std::string& className,
                                                   const std::string& methodName,
                                                   const std::string& signature,
                                                   const std::vector<HostValue>& args)
{
    const std::optional<HostSignature> parsed = HostSignature::parse(signature);
    if (!parsed) {
        engine::log::error("host", "%s: unsupported signature",
                           describeCall(className, methodName, signature).c_str());
        return std::nullopt;
    }
    // For "(J)V", an int argument 5 arrives here as a 64-bit 5; a float, or a second argument,
    // ends the call.
    const std::optional<std::vector<HostValue>> values = parsed->coerce(args);
    if (!values) {
        engine::log::error("host", "%s: arguments %s do not match",
                           describeCall(className, methodName, signature).c_str(),
                           formatHostCall(methodName, args).c_str());
        return std::nullopt;
    }
    JNIEnv* env = envForCurrentThread(_vm);
    if (!env) {
        return std::nullopt;
    }
    // Nothing may be called with an exception pending; one left by an earlier caller is not
    // ours to propagate into the host method.
    clearJavaException(env, "exception pending before " + describeCall(className, methodName, signature));

    const std::optional<HostMethod> target = lookUp(env, className, methodName, signature);
    if (!target) {
        return std::nullopt;
    }
    std::vector<jvalue> jargs;
    // Declared in this scope so that the Java strings live until invoke has returned.
    std::vector<JniLocalRef<jstring>> strings;
    if (!toJavaArguments(env, *parsed, *values, jargs, strings)) {
        return std::nullopt;
    }
    return invoke(env, *target, parsed->getResult(), jargs.data(),
                  "host method " + describeCall(className, methodName, signature) + " threw");
}

} // namespace platform

#endif
