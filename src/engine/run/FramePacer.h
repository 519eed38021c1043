// Keeps a window's frames on a steady 60 Hz cadence.
//
// Where the display paces the presents itself (vsync that blocks until the screen refreshes),
// a frame that finished early is only topped up to its interval, as the display would have it
// wait anyway. Where nothing blocks a present (software rasterisers, virtual displays), the
// pacer keeps deadlines of its own, 1/60 s apart on one schedule, and sleeps before each
// present until its deadline: the next frame starts as soon as one is shown, so frames reach
// the screen 1/60 s apart whatever work each needed (a drop, a popup opening) as long as it
// fits in the interval, and one that ran longer does not push the ones after it: the schedule
// goes on from it. The price is up to a frame of latency between reading input and showing it.
//
// The clock and the sleep come from a TimeSource (seconds on a monotonic clock), so that a test
// steps them. Main thread only.
#pragma once

#include <functional>

namespace engine {

class FramePacer
{
public:
    struct TimeSource
    {
        std::function<double()> now;
        std::function<void(double until)> sleepUntil;
    };

    // std::chrono's steady clock, and a sleep to a point on it.
    static TimeSource systemTime();

    explicit FramePacer(TimeSource time = systemTime());

    // Starts the schedule now with frames `interval` seconds apart. `displayPaces`: presents
    // block until the display takes the frame.
    void start(double interval, bool displayPaces);
    // Starts the schedule again from now, as after a pause in the background.
    void restart();
    // The frame's interval changed (the director asks for another rate).
    void setInterval(double interval) { _interval = interval; }

    // Right before a present. Returns the seconds slept.
    double beforePresent();
    // Right after a present returned.
    void presented();
    // Between frames, after one ended (presented or not). Returns the seconds slept.
    double beforeNextFrame(bool presented);

private:
    void nextDeadline();

    TimeSource _time;
    double _interval = 1.0 / 60.0;
    bool _displayPaces = false;
    double _frameStart = 0.0;
    double _deadline = 0.0;
};

} // namespace engine
