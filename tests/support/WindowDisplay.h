// For the few tests that open a real window (full screen, the window's place, a controller in a
// window): whether a display is there to show one on. They skip without one (CTest then reports
// them skipped), so the suite passes on a machine without a display; run under a display (for
// example DISPLAY=:1 with Xvfb and a window manager) they run.
#pragma once

namespace engine::test {

// True when SDL reaches a display that shows windows (not its offscreen or dummy driver).
bool windowDisplayAvailable();

} // namespace engine::test
