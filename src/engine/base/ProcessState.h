// The registry of the process-wide state. Every process-wide instance (ProcessSingleton) and
// every process-wide value (ProcessValue) enlists here when it is first made or first changed,
// with what puts it back as a new process has it; nobody keeps a list of them.
//
// A test program puts the whole process back between two test cases with resetAll(): the
// resets run newest first, so that what was made later, and may use what was made before it,
// goes first (a process-wide instance that another one uses makes it in its constructor, so
// that it is the older of the two). The game never resets.
//
// What is installed once at start and never changes afterwards (the layers' hooks, the
// backends) is wiring, not state: it stays.
#pragma once

#include <atomic>
#include <cstddef>

namespace engine {

class ProcessState
{
public:
    // Puts `subject` back; runs on the main thread during resetAll().
    using Reset = void (*)(void* subject);

    // Adds the reset of `subject`; `name` says what it is in the log. Any thread.
    static void enlist(const char* name, Reset reset, void* subject);
    // For state that other threads may use while a test resets it (the log, the clock): the
    // state itself stays, and `reset` puts what it holds back in place, under its own lock, and
    // clears `enlisted`. Enlists it unless `enlisted` says it already is. Any thread.
    static void enlistOnce(std::atomic<bool>& enlisted, const char* name, Reset reset, void* subject)
    {
        if (!enlisted.exchange(true)) {
            enlist(name, reset, subject);
        }
    }

    // Test programs only, on the main thread, with no worker thread of ours running: runs every
    // enlisted reset, newest first, those enlisted while it runs included, and forgets them.
    // Returns how many ran.
    static size_t resetAll();
    // How many resets are enlisted now.
    static size_t enlistedCount();
};

} // namespace engine
