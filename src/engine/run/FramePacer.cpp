#include "engine/run/FramePacer.h"

#include <chrono>
#include <thread>

namespace engine {

FramePacer::TimeSource FramePacer::systemTime()
{
    using Clock = std::chrono::steady_clock;
    TimeSource time;
    time.now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    time.sleepUntil = [](double until) {
        std::this_thread::sleep_until(Clock::time_point(
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(until))));
    };
    return time;
}

FramePacer::FramePacer(TimeSource time) : _time(std::move(time))
{
}

void FramePacer::start(double interval, bool displayPaces)
{
    _interval = interval;
    _displayPaces = displayPaces;
    restart();
}

void FramePacer::restart()
{
    _frameStart = _time.now();
    _deadline = _frameStart + _interval;
}

double FramePacer::beforePresent()
{
    const double now = _time.now();
    if (_displayPaces || now >= _deadline) {
        return 0.0;
    }
    _time.sleepUntil(_deadline);
    return _time.now() - now;
}

void FramePacer::presented()
{
    nextDeadline();
}

double FramePacer::beforeNextFrame(bool presented)
{
    const double now = _time.now();
    double wake = now;
    if (_displayPaces) {
        wake = _frameStart + _interval;
    } else if (!presented) {
        // Nothing new to show: the frame still takes its place on the schedule, and the next one
        // starts as it would have after a present.
        wake = _deadline;
        nextDeadline();
    }
    double slept = 0.0;
    if (now < wake) {
        _time.sleepUntil(wake);
        slept = _time.now() - now;
    }
    _frameStart = _time.now();
    return slept;
}

void FramePacer::nextDeadline()
{
    _deadline += _interval;
    const double now = _time.now();
    if (_deadline <= now) {
        // More than a frame behind: no burst of frames to catch up, the schedule goes on from here.
        _deadline = now + _interval;
    }
}

} // namespace engine
