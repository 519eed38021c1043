// The exported natives of the host classes CallCPlus, UnityAdsJNI and LeaderBoard (package
// com.vexel.game). Each converts its arguments from the host's types and forwards to the game's
// entry point; the game's state belongs to its main thread, so the host calls these there (a
// call from another thread still acts at once, and is reported once per native).
#include "app/CallCPlus.h"
#include "app/UnityAdsJNI.h"
#include "platform/JniString.h"
#include "platform/MainThread.h"
#include "services/LeaderBoard.h"

#include <jni.h>

namespace {

// A jboolean is an unsigned 8-bit integer, not a C++ bool, so the host's flags go through here
// before they reach the game.
bool fromJava(jboolean value)
{
    // Compares with JNI_FALSE (0) rather than JNI_TRUE (1), so a nonzero byte such as 2 still
    // counts as true; a test against JNI_TRUE would turn it into false.
    return value != JNI_FALSE;
}

jboolean toJava(bool value)
{
    // Gives back exactly 0 or 1, the two values Java code expects in a boolean.
    return value ? JNI_TRUE : JNI_FALSE;
}

} // namespace

extern "C" {

// The JVM finds this function by its exported name, built from package, class and method, so the
// spelling must match the host's declaration letter for letter, odd spellings included. A rename
// on one side alone still compiles and fails with UnsatisfiedLinkError when the host first calls
// the method. The jclass parameter marks a static Java method.
JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_saveDataGameOnLocal(JNIEnv*, jclass)
{
    // The main thread is the one JNI_OnLoad recorded with setMainThread. The check comes before
    // the forwarding call, so a report precedes whatever that call does.
    platform::warnIfOffMainThread("CallCPlus.saveDataGameOnLocal");
    // The host's method returns nothing: a failed save reaches it through enterBackground,
    // which it calls next.
    static_cast<void>(CallCPlus::saveDataGameOnLocal());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_loadDataGameOnLocal(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.loadDataGameOnLocal");
    CallCPlus::loadDataGameOnLocal();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_isGameOver(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.isGameOver");
    return toJava(CallCPlus::isGameOver());
}

// The short export name carries no parameter types, so the JVM does not notice when this list
// differs from the Java declaration: change both together. A Java int arrives as a 32-bit signed
// jint.
JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_scynHighestScore(JNIEnv*, jclass, jint value)
{
    platform::warnIfOffMainThread("CallCPlus.scynHighestScore");
    CallCPlus::scynHighestScore(value);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_firebaseDayTestMode(JNIEnv*, jclass, jint mode)
{
    platform::warnIfOffMainThread("CallCPlus.firebaseDayTestMode");
    CallCPlus::firebaseDayTestMode(mode);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setKeepHideBanana(JNIEnv*, jclass, jboolean keep)
{
    platform::warnIfOffMainThread("CallCPlus.setKeepHideBanana");
    CallCPlus::setKeepHideBanana(fromJava(keep));
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_getKeepHideBanana(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.getKeepHideBanana");
    return toJava(CallCPlus::getKeepHideBanana());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setShowSnowAfterContinue(JNIEnv*, jclass, jboolean show)
{
    platform::warnIfOffMainThread("CallCPlus.setShowSnowAfterContinue");
    CallCPlus::setShowSnowAfterContinue(fromJava(show));
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setNumOfLimitClickToDay(JNIEnv*, jclass, jint limit)
{
    platform::warnIfOffMainThread("CallCPlus.setNumOfLimitClickToDay");
    CallCPlus::setNumOfLimitClickToDay(limit);
}

// The three components share one type, so the compiler cannot catch a swapped pair; their order
// must agree with the Java declaration. They are forwarded as received, without clamping: 300
// arrives as 300.
JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setRemoteConfigColor(JNIEnv*, jclass, jint red,
                                                                          jint green, jint blue)
{
    platform::warnIfOffMainThread("CallCPlus.setRemoteConfigColor");
    CallCPlus::setRemoteConfigColor(red, green, blue);
}

// Two jints again: music comes first on both sides, and exchanging them would still compile.
JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_scynRemoteSound(JNIEnv*, jclass, jint music,
                                                                     jint selectSound)
{
    platform::warnIfOffMainThread("CallCPlus.scynRemoteSound");
    CallCPlus::scynRemoteSound(music, selectSound);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setSnowLieOnBanner(JNIEnv*, jclass, jboolean lie)
{
    platform::warnIfOffMainThread("CallCPlus.setSnowLieOnBanner");
    CallCPlus::setSnowLieOnBanner(fromJava(lie));
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_unblockGameOver(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.unblockGameOver");
    CallCPlus::unblockGameOver();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_userPlayingScenceVexel(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.userPlayingScenceVexel");
    return toJava(CallCPlus::userPlayingScenceVexel());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setTimeForBeAds(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.setTimeForBeAds");
    CallCPlus::setTimeForBeAds();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_increaseAndDetechBeAds(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.increaseAndDetechBeAds");
    CallCPlus::increaseAndDetechBeAds();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_checkToUnbeAdmob(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.checkToUnbeAdmob");
    return toJava(CallCPlus::checkToUnbeAdmob());
}

JNIEXPORT jlong JNICALL Java_com_vexel_game_CallCPlus_getTimeTick(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.getTimeTick");
    // The cast fixes the result at Java's 64-bit signed long, whatever integer width the game's
    // function returns.
    return static_cast<jlong>(CallCPlus::getTimeTick());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_fullAdmobClosed(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.fullAdmobClosed");
    CallCPlus::fullAdmobClosed();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_bannerRecieved(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.bannerRecieved");
    CallCPlus::bannerRecieved();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_rewardForUser(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("CallCPlus.rewardForUser");
    CallCPlus::rewardForUser();
}

// The only native here that uses its JNIEnv, which is valid just for the calling thread and is
// needed to read a Java string.
JNIEXPORT void JNICALL Java_com_vexel_game_UnityAdsJNI_reward(JNIEnv* env, jclass, jstring placementId)
{
    platform::warnIfOffMainThread("UnityAdsJNI.reward");
    // placementId is a local reference that ends when this native returns, so the game is handed
    // the converted text and not the jstring.
    UnityAdsJNI::reward(platform::fromJavaString(env, placementId));
}

JNIEXPORT void JNICALL Java_com_vexel_game_LeaderBoard_sentScoreSuccess(JNIEnv*, jclass, jboolean ok)
{
    platform::warnIfOffMainThread("LeaderBoard.sentScoreSuccess");
    // The flag is passed on whatever its value, so despite the method's name a call with JNI_FALSE
    // reaches the game too.
    LeaderBoard::sentScoreSuccess(fromJava(ok));
}

} // extern "C"
