// The game's main thread, as the host-called entry points see it. The game's state belongs to
// that thread and the entry points act at once on the thread that calls them, so a host that
// calls one from another thread races the game; the entry points tell the host developer so,
// once per entry point, and still act.
//
//   platform::warnIfOffMainThread("saveDataGameOnLocal");   // first line of a native
#pragma once

namespace platform {

// The calling thread becomes the game's main thread (the library's loading thread, then the
// thread that launches the game). Until one is set, the first thread that asks is taken as it.
void setMainThread();
// True on the game's main thread.
bool isOnMainThread();
// Logs one warning (tag "host") the first time `entryPoint` is called off the main thread;
// true when the caller is off it.
bool warnIfOffMainThread(const char* entryPoint);

} // namespace platform
