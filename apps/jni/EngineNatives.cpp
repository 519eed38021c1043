// The natives of com.vexel.engine.VexelEngine: the host drives the engine through them (the
// writable directory, the surface, frames, touches, the back key, the lifecycle). Each converts
// the host's types and forwards to engine::HostRunner; the host calls them on the game's thread (a call from
// another thread still acts at once, and is reported once per native).
#include "platform/JniString.h"
#include "platform/MainThread.h"

#include "engine/run/HostRunner.h"

#include <jni.h>

namespace {

engine::HostRunner* runner()
{
    return engine::HostRunner::getInstance();
}

jboolean toJava(bool value)
{
    return value ? JNI_TRUE : JNI_FALSE;
}

} // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_setWritableDirectory(JNIEnv* env, jclass,
                                                                                  jstring path)
{
    platform::warnIfOffMainThread("VexelEngine.setWritableDirectory");
    return toJava(runner()->setWritableDirectory(platform::fromJavaString(env, path)));
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_setResourceDirectory(JNIEnv* env, jclass,
                                                                              jstring path)
{
    platform::warnIfOffMainThread("VexelEngine.setResourceDirectory");
    runner()->setResourceDirectory(platform::fromJavaString(env, path));
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                            jint height)
{
    // The launch happens on the thread the host runs the game on (a GL thread on Android, not
    // the thread that loaded the library): from then on that thread is the game's main thread.
    if (!runner()->isLaunched()) {
        platform::setMainThread();
    }
    platform::warnIfOffMainThread("VexelEngine.surfaceChanged");
    return toJava(runner()->surfaceChanged(width, height));
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_step(JNIEnv*, jclass, jdouble seconds)
{
    platform::warnIfOffMainThread("VexelEngine.step");
    runner()->step(seconds);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchBegan(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    platform::warnIfOffMainThread("VexelEngine.touchBegan");
    runner()->touchBegan(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchMoved(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    platform::warnIfOffMainThread("VexelEngine.touchMoved");
    runner()->touchMoved(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchEnded(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    platform::warnIfOffMainThread("VexelEngine.touchEnded");
    runner()->touchEnded(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchCancelled(JNIEnv*, jclass, jint id, jfloat x,
                                                                        jfloat y)
{
    platform::warnIfOffMainThread("VexelEngine.touchCancelled");
    runner()->touchCancelled(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_backKey(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("VexelEngine.backKey");
    runner()->backKey();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_enterBackground(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("VexelEngine.enterBackground");
    return toJava(runner()->enterBackground());
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_enterForeground(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("VexelEngine.enterForeground");
    runner()->enterForeground();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_shutdown(JNIEnv*, jclass)
{
    platform::warnIfOffMainThread("VexelEngine.shutdown");
    return toJava(runner()->shutdown());
}

} // extern "C"
