// The one instance of a process-wide service, made on first use and kept until the process ends.
//
//   class TextureCache {
//   public:
//       static TextureCache* getInstance() { return ProcessSingleton<TextureCache>::get(); }
//   private:
//       friend class ProcessSingleton<TextureCache>;
//       TextureCache() = default;
//   };
//
// The first get() may come from any thread. The instance is never destroyed by the game: exit
// handlers and worker threads may still reach it while the process winds down, and it stays
// reachable through this pointer, so leak checkers stay quiet.
//
// Made, it enlists in the process state (ProcessState), whose reset destroys it (a Ref is
// released instead) so that the next get() makes a fresh one, as a new process would. Two
// member functions, when T has them, take part:
//   void beforeProcessReset()  runs first, while the instance is still the one get() returns
//                              (the director ends its scenes, which still reach it);
//   void shutdownAtExit()      runs from an exit handler, before the statics the process
//                              destroys at exit go: the instance stops its worker threads or
//                              writes what it holds, and stays.
#pragma once

#include "engine/base/ProcessState.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <typeinfo>

namespace engine {

template <typename T> class ProcessSingleton
{
public:
    static T* get()
    {
        T* instance = slot().load(std::memory_order_acquire);
        if (instance) {
            return instance;
        }
        {
            const std::lock_guard<std::mutex> lock(creation());
            instance = slot().load(std::memory_order_relaxed);
            if (instance) {
                return instance;
            }
            instance = new T();
            slot().store(instance, std::memory_order_release);
        }
        ProcessState::enlist(typeid(T).name(), &reset, nullptr);
        registerExitHandler();
        return instance;
    }

    // Null until the first get() (or after a reset).
    static T* peek() { return slot().load(std::memory_order_acquire); }

    // Destroys the instance now, as the process reset would (a test that starts a service over
    // in the middle, as a restart does). Main thread, with no worker using the instance.
    static void resetForTestingOnly() { reset(nullptr); }

private:
    static void reset(void*)
    {
        T* instance = peek();
        if (!instance) {
            return;
        }
        if constexpr (requires(T & t) { t.beforeProcessReset(); }) {
            instance->beforeProcessReset();
        }
        {
            const std::lock_guard<std::mutex> lock(creation());
            instance = slot().exchange(nullptr, std::memory_order_acq_rel);
        }
        if constexpr (requires(T & t) { t.release(); }) {
            instance->release();
        } else {
            delete instance;
        }
    }

    static void registerExitHandler()
    {
        if constexpr (requires(T & t) { t.shutdownAtExit(); }) {
            static const bool registered = std::atexit([] {
                                               if (T* instance = peek()) {
                                                   instance->shutdownAtExit();
                                               }
                                           }) == 0;
            (void)registered;
        }
    }

    static std::atomic<T*>& slot()
    {
        static std::atomic<T*> instance{nullptr};
        return instance;
    }
    static std::mutex& creation()
    {
        // Never destroyed: a get() may still come from an exit handler.
        static auto* mutex = new std::mutex();
        return *mutex;
    }
};

} // namespace engine
