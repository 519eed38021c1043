// The exported natives of the host classes CallCPlus, UnityAdsJNI and LeaderBoard (package
// com.vexel.game). Each converts its arguments from the host's types and forwards to the game's
// entry point; the game's state belongs to its main thread, so the host calls these there.
#include "app/CallCPlus.h"
#include "app/UnityAdsJNI.h"
#include "platform/JniString.h"
#include "services/LeaderBoard.h"

#include <jni.h>

namespace {

bool fromJava(jboolean value)
{
    return value != JNI_FALSE;
}

jboolean toJava(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

} // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_saveDataGameOnLocal(JNIEnv*, jclass)
{
    CallCPlus::saveDataGameOnLocal();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_loadDataGameOnLocal(JNIEnv*, jclass)
{
    CallCPlus::loadDataGameOnLocal();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_isGameOver(JNIEnv*, jclass)
{
    return toJava(CallCPlus::isGameOver());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_scynHighestScore(JNIEnv*, jclass, jint value)
{
    CallCPlus::scynHighestScore(value);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_firebaseDayTestMode(JNIEnv*, jclass, jint mode)
{
    CallCPlus::firebaseDayTestMode(mode);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setKeepHideBanana(JNIEnv*, jclass, jboolean keep)
{
    CallCPlus::setKeepHideBanana(fromJava(keep));
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_getKeepHideBanana(JNIEnv*, jclass)
{
    return toJava(CallCPlus::getKeepHideBanana());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setShowSnowAfterContinue(JNIEnv*, jclass, jboolean show)
{
    CallCPlus::setShowSnowAfterContinue(fromJava(show));
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setNumOfLimitClickToDay(JNIEnv*, jclass, jint limit)
{
    CallCPlus::setNumOfLimitClickToDay(limit);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setRemoteConfigColor(JNIEnv*, jclass, jint red,
                                                                          jint green, jint blue)
{
    CallCPlus::setRemoteConfigColor(red, green, blue);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_scynRemoteSound(JNIEnv*, jclass, jint music,
                                                                     jint selectSound)
{
    CallCPlus::scynRemoteSound(music, selectSound);
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setSnowLieOnBanner(JNIEnv*, jclass, jboolean lie)
{
    CallCPlus::setSnowLieOnBanner(fromJava(lie));
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_unblockGameOver(JNIEnv*, jclass)
{
    CallCPlus::unblockGameOver();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_userPlayingScenceVexel(JNIEnv*, jclass)
{
    return toJava(CallCPlus::userPlayingScenceVexel());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_setTimeForBeAds(JNIEnv*, jclass)
{
    CallCPlus::setTimeForBeAds();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_increaseAndDetechBeAds(JNIEnv*, jclass)
{
    CallCPlus::increaseAndDetechBeAds();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_game_CallCPlus_checkToUnbeAdmob(JNIEnv*, jclass)
{
    return toJava(CallCPlus::checkToUnbeAdmob());
}

JNIEXPORT jlong JNICALL Java_com_vexel_game_CallCPlus_getTimeTick(JNIEnv*, jclass)
{
    return static_cast<jlong>(CallCPlus::getTimeTick());
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_fullAdmobClosed(JNIEnv*, jclass)
{
    CallCPlus::fullAdmobClosed();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_bannerRecieved(JNIEnv*, jclass)
{
    CallCPlus::bannerRecieved();
}

JNIEXPORT void JNICALL Java_com_vexel_game_CallCPlus_rewardForUser(JNIEnv*, jclass)
{
    CallCPlus::rewardForUser();
}

JNIEXPORT void JNICALL Java_com_vexel_game_UnityAdsJNI_reward(JNIEnv* env, jclass, jstring placementId)
{
    UnityAdsJNI::reward(platform::fromJavaString(env, placementId));
}

JNIEXPORT void JNICALL Java_com_vexel_game_LeaderBoard_sentScoreSuccess(JNIEnv*, jclass, jboolean ok)
{
    LeaderBoard::sentScoreSuccess(fromJava(ok));
}

} // extern "C"
