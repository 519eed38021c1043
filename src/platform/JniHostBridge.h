// The bridge to a Java host over JNI: calls static methods of the host's classes.
//
// Made by JNI_OnLoad, on the thread that loads the library. That thread's class loader is the
// host application's, so the host classes are looked up there once and kept as global
// references: a native thread attached later gets only the system class loader, under which
// FindClass would not see them. Any thread may call: one that is not attached to the JVM is
// attached on its first call (named "vexel-native") and detached when it ends. Every failure
// (unknown class or method, a throwing method, a bad argument) is logged with the tag "host",
// leaves no exception pending and gives nullopt. A lookup that failed is remembered for its
// class, method and signature: later calls are skipped at once, without asking the JVM again
// or logging again.
#pragma once

#include "platform/HostBridge.h"
#include "platform/HostSignature.h"
#include "platform/JniLocalRef.h"

#include <jni.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class JniHostBridge : public HostBridge
{
public:
    // `hostClasses` in JNI form ("com/vexel/game/HostActivity"); a class that cannot be found
    // now is logged and looked up again at its first call.
    JniHostBridge(JavaVM* vm, JNIEnv* env, const std::vector<std::string>& hostClasses);
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    [[nodiscard]] std::optional<HostValue> callStatic(const std::string& className,
                                                      const std::string& methodName,
                                                      const std::string& signature,
                                                      const std::vector<HostValue>& args) override;

    // The calling thread's JNIEnv, attaching the thread when it is not attached yet; nullptr
    // (logged) when the JVM refuses.
    [[nodiscard]] static JNIEnv* envForCurrentThread(JavaVM* vm);

private:
    struct HostMethod
    {
        jclass type;
        jmethodID method;
    };
    // The class and method, or nullopt when the host lacks them (logged at the first failure).
    [[nodiscard]] std::optional<HostMethod> lookUp(JNIEnv* env, const std::string& className,
                                                   const std::string& methodName,
                                                   const std::string& signature);
    // Fills `jargs` from values already coerced to the signature; the strings made for it live
    // in `strings`. False when a string cannot be made.
    [[nodiscard]] static bool toJavaArguments(JNIEnv* env, const HostSignature& signature,
                                              const std::vector<HostValue>& values,
                                              std::vector<jvalue>& jargs,
                                              std::vector<JniLocalRef<jstring>>& strings);
    // Calls the method and converts its result; nullopt when it threw (logged with `context`).
    [[nodiscard]] static std::optional<HostValue> invoke(JNIEnv* env, const HostMethod& target,
                                                         HostType result, const jvalue* argv,
                                                         const std::string& context);
    // A global reference owned by the cache, or nullptr (logged, nothing pending).
    jclass findClass(JNIEnv* env, const std::string& className);
    jmethodID findStaticMethod(JNIEnv* env, jclass type, const std::string& className,
                               const std::string& methodName, const std::string& signature);

    JavaVM* _vm;
    // Calls may come from several threads at once; the caches are the only shared state.
    std::mutex _cacheMutex;
    std::unordered_map<std::string, jclass> _classes;
    // Method ids stay valid while their class is held, which the class cache guarantees.
    std::map<std::string, jmethodID> _methods;
    // "class.method(signature)" of every lookup that failed.
    std::set<std::string> _failedLookups;
};

} // namespace platform
