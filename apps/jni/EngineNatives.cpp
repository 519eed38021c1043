// The natives of com.vexel.engine.VexelEngine: the host drives the engine through them (the
// writable directory, the surface, frames, touches, the back key, the lifecycle). Each converts
// the host's types and forwards to engine::HostRunner; the host calls them on the game's thread.
#include "platform/JniString.h"

#include "engine/HostRunner.h"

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
    return toJava(runner()->setWritableDirectory(platform::fromJavaString(env, path)));
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_setResourceDirectory(JNIEnv* env, jclass,
                                                                              jstring path)
{
    runner()->setResourceDirectory(platform::fromJavaString(env, path));
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_surfaceChanged(JNIEnv*, jclass, jint width,
                                                                            jint height)
{
    return toJava(runner()->surfaceChanged(width, height));
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_step(JNIEnv*, jclass, jdouble seconds)
{
    runner()->step(seconds);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchBegan(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    runner()->touchBegan(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchMoved(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    runner()->touchMoved(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchEnded(JNIEnv*, jclass, jint id, jfloat x,
                                                                    jfloat y)
{
    runner()->touchEnded(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_touchCancelled(JNIEnv*, jclass, jint id, jfloat x,
                                                                        jfloat y)
{
    runner()->touchCancelled(id, x, y);
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_backKey(JNIEnv*, jclass)
{
    runner()->backKey();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_enterBackground(JNIEnv*, jclass)
{
    return toJava(runner()->enterBackground());
}

JNIEXPORT void JNICALL Java_com_vexel_engine_VexelEngine_enterForeground(JNIEnv*, jclass)
{
    runner()->enterForeground();
}

JNIEXPORT jboolean JNICALL Java_com_vexel_engine_VexelEngine_shutdown(JNIEnv*, jclass)
{
    return toJava(runner()->shutdown());
}

} // extern "C"
