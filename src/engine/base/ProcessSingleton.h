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
// resetForTestingOnly() destroys the instance so that the next get() makes a fresh one, as a
// new process would. Only the test programs call it, between two test cases, on the main thread
// and with no worker using the instance.
#pragma once

#include <atomic>
#include <mutex>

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
        const std::lock_guard<std::mutex> lock(creation());
        instance = slot().load(std::memory_order_relaxed);
        if (!instance) {
            instance = new T();
            slot().store(instance, std::memory_order_release);
        }
        return instance;
    }

    // Null until the first get() (or after a reset).
    static T* peek() { return slot().load(std::memory_order_acquire); }

    static void resetForTestingOnly()
    {
        const std::lock_guard<std::mutex> lock(creation());
        delete slot().exchange(nullptr, std::memory_order_acq_rel);
    }

private:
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
