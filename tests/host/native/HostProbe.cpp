// Test-only natives of com.vexel.game.NativeProbe. This library links against libvexel.so and
// uses the bridge that libvexel.so's JNI_OnLoad installed, so what it shows holds for the
// game's own calls: host methods that are missing or throw, strings both ways, and calls made
// from a thread the JVM has never seen.
#include "platform/HostBridge.h"
#include "platform/JniString.h"

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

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

} // namespace

extern "C" {

// Without one of its own, the JVM would find and run libvexel.so's JNI_OnLoad through this
// library's dependencies.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*)
{
    return JNI_VERSION_1_6;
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
