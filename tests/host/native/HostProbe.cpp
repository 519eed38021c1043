// Test-only natives of com.vexel.game.NativeProbe. libvexel.so shows the outside only its JNI
// entry points, so this library carries its own copy of the platform layer (kept inside it)
// and installs the same JniHostBridge from its own JNI_OnLoad: what it shows holds for the
// game's calls: host methods that are missing or throw, strings both ways, and calls made from
// a thread the JVM has never seen. It also lets the Java side read what the process writes to
// standard error meanwhile, where both libraries log.
#include "platform/HostBridge.h"
#include "platform/JniHostBridge.h"
#include "platform/JniString.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr const char* kEchoSignature = "(Ljava/lang/String;)Ljava/lang/String;";

std::optional<std::string> echo(const std::string& text)
{
    const std::optional<platform::HostValue> result =
        platform::hostBridge().callStatic(platform::kHostActivityClass, "echoText", kEchoSignature, {text});
    if (!result || !std::holds_alternative<std::string>(*result)) {
        return std::nullopt;
    }
    return std::get<std::string>(*result);
}

// Every host method the game calls, with the signature it uses and sample arguments; the Java
// side checks that each arrived with these values.
struct HostCall
{
    const char* method;
    const char* signature;
    std::vector<platform::HostValue> args;
};

const std::vector<HostCall>& everyHostCall()
{
    static const std::vector<HostCall> calls = {
        {"beAdmobFunc", "()V", {}},
        {"moveBannerToTop", "()V", {}},
        {"moveBannerToBottom", "()V", {}},
        {"sendNewRequestBannerAdmob", "()V", {}},
        {"showBannerAdmob", "()V", {}},
        {"hideBanner", "()V", {}},
        {"showInterstitialAdmob", "()V", {}},
        {"showRewardedVideo", "()V", {}},
        {"isAdmobFullLoaded", "()Z", {}},
        {"isRewardVideoLoaded", "()Z", {}},
        {"isBannerRecivedAndShow", "()Z", {}},
        {"getScreenRateGame", "()F", {}},
        {"submitScore", "(I)V", {int32_t{1234}}},
        {"showLeaderboards", "()V", {}},
        {"showAchievement", "()V", {}},
        {"reportAchievement", "(Ljava/lang/String;F)V", {std::string("achievement_nice_player"), 7.5f}},
        {"setupGAJNI", "(Ljava/lang/String;)V", {std::string("UA-test-1")}},
        {"trackSceneJNI", "(Ljava/lang/String;)V", {std::string("Menu Vexel Screen")}},
        {"trackEventJNI",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         {std::string("MenuScene"), std::string("Play Game"), std::string("Play Game")}},
        {"rateGame", "()V", {}},
        {"shareFB", "(Ljava/lang/String;)V", {std::string("Tôi được 1200 điểm 🎉")}},
    };
    return calls;
}

// Standard error while a capture runs: the saved descriptor and the file it goes to.
int g_savedStderr = -1;
std::string g_capturePath;

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    platform::setHostBridge(std::make_unique<platform::JniHostBridge>(
        vm, env, std::vector<std::string>{platform::kHostActivityClass}));
    return JNI_VERSION_1_6;
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_NativeProbe_startCapturingStderr(JNIEnv*, jclass)
{
    if (g_savedStderr >= 0) {
        return JNI_FALSE;
    }
    char path[] = "/tmp/vexel-host-stderr-XXXXXX";
    const int file = ::mkstemp(path);
    if (file < 0) {
        return JNI_FALSE;
    }
    std::fflush(stderr);
    g_savedStderr = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    g_capturePath = path;
    return JNI_TRUE;
}

// What was written since the capture started; it is also passed on to the real standard error,
// so that nothing the JVM reports there is hidden.
JNIEXPORT jstring JNICALL Java_com_vexel_game_NativeProbe_stopCapturingStderr(JNIEnv* env, jclass)
{
    if (g_savedStderr < 0) {
        return nullptr;
    }
    std::fflush(stderr);
    ::dup2(g_savedStderr, STDERR_FILENO);
    ::close(g_savedStderr);
    g_savedStderr = -1;
    std::ostringstream text;
    text << std::ifstream(g_capturePath, std::ios::binary).rdbuf();
    std::remove(g_capturePath.c_str());
    const std::string captured = text.str();
    std::fwrite(captured.data(), 1, captured.size(), stderr);
    return platform::toJavaString(env, captured);
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_NativeProbe_hostCallFound(JNIEnv* env, jclass,
                                                                         jstring className, jstring method,
                                                                         jstring signature)
{
    const bool found =
        platform::hostBridge()
            .callStatic(platform::fromJavaString(env, className), platform::fromJavaString(env, method),
                        platform::fromJavaString(env, signature), {})
            .has_value();
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_NativeProbe_hostBool(JNIEnv* env, jclass, jstring method,
                                                                    jboolean defaultValue)
{
    const std::string name = platform::fromJavaString(env, method);
    return platform::callHostBool(name.c_str(), defaultValue != JNI_FALSE) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jfloat JNICALL Java_com_vexel_game_NativeProbe_hostFloat(JNIEnv* env, jclass, jstring method,
                                                                   jfloat defaultValue)
{
    const std::string name = platform::fromJavaString(env, method);
    return platform::callHostFloat(name.c_str(), defaultValue);
}

JNIEXPORT jint JNICALL Java_com_vexel_game_NativeProbe_callEveryHostMethod(JNIEnv*, jclass)
{
    jint found = 0;
    for (const HostCall& call : everyHostCall()) {
        if (platform::hostBridge().callStatic(platform::kHostActivityClass, call.method, call.signature,
                                              call.args)) {
            ++found;
        }
    }
    return found;
}

JNIEXPORT jstring JNICALL Java_com_vexel_game_NativeProbe_echoThroughHost(JNIEnv* env, jclass, jstring text)
{
    const std::optional<std::string> echoed = echo(platform::fromJavaString(env, text));
    return echoed ? platform::toJavaString(env, *echoed) : nullptr;
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_NativeProbe_shareThroughHost(JNIEnv* env, jclass, jstring text)
{
    const bool called =
        platform::callHostVoid("shareFB", "(Ljava/lang/String;)V", {platform::fromJavaString(env, text)});
    return called ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jbyteArray JNICALL Java_com_vexel_game_NativeProbe_utf8Of(JNIEnv* env, jclass, jstring text)
{
    const std::string bytes = platform::fromJavaString(env, text);
    const jbyteArray result = env->NewByteArray(static_cast<jsize>(bytes.size()));
    if (!result) {
        return nullptr; // OutOfMemoryError pending: Java sees it
    }
    env->SetByteArrayRegion(result, 0, static_cast<jsize>(bytes.size()),
                            reinterpret_cast<const jbyte*>(bytes.data()));
    return result;
}

JNIEXPORT jstring JNICALL Java_com_vexel_game_NativeProbe_callFromNativeThread(JNIEnv* env, jclass,
                                                                               jstring text, jint score)
{
    const std::string input = platform::fromJavaString(env, text);
    std::string output = "failed";
    std::thread worker([&] {
        if (!platform::callHostVoid("submitScore", "(I)V", {static_cast<int32_t>(score)})) {
            return;
        }
        const bool loaded = platform::callHostBool("isRewardVideoLoaded", false);
        const std::optional<std::string> echoed = echo(input);
        if (echoed) {
            output = std::string(loaded ? "true" : "false") + "|" + *echoed;
        }
    });
    worker.join();
    return platform::toJavaString(env, output);
}

} // extern "C"
