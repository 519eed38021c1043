// Library load and unload: the JVM calls these once around the library's life. Loading keeps
// the JVM, caches the host classes from the loading thread's class loader (the only one that
// sees them), sends the game's host calls through JNI and makes the application object, which
// the host then launches through com.vexel.engine.VexelEngine; unloading destroys the
// application object and goes back to no host.
#include "app/GameApplication.h"
#include "platform/HostBridge.h"
#include "platform/JniHostBridge.h"
#include "platform/MainThread.h"

#include "engine/base/Log.h"

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The host classes of the package com.vexel.game: the activity the game calls, and the three
// classes whose natives this library exports.
const std::vector<std::string>& hostClasses()
{
    static const std::vector<std::string> classes = {
        platform::kHostActivityClass,
        "com/vexel/game/CallCPlus",
        "com/vexel/game/UnityAdsJNI",
        "com/vexel/game/LeaderBoard",
    };
    return classes;
}

// The JVM this library was loaded into. A library that links against libvexel.so and has no
// JNI_OnLoad of its own gets this one run again when it loads (the JVM looks the symbol up
// through the library's dependencies); the classes are cached and the bridge installed once.
JavaVM* g_loadedInto = nullptr;

// The application object from load to unload.
std::unique_ptr<GameApplication>& application()
{
    static std::unique_ptr<GameApplication> holder;
    return holder;
}

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    if (vm == g_loadedInto) {
        return JNI_VERSION_1_6;
    }
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        engine::log::error("host", "JNI 1.6 is not available; the library cannot load");
        return JNI_ERR;
    }
    platform::setHostBridge(std::make_unique<platform::JniHostBridge>(vm, env, hostClasses()));
    // The host loads the library on the thread it runs the game on.
    platform::setMainThread();
    g_loadedInto = vm;
    engine::log::debug("main", "library loaded; making the application");
    application() = std::make_unique<GameApplication>();
    engine::log::info("host", "library loaded; host calls go to %s", platform::kHostActivityClass);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*)
{
    g_loadedInto = nullptr;
    application().reset();
    platform::setHostBridge(std::make_unique<platform::NoHostBridge>());
}
