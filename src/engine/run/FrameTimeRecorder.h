// Records how long every frame of a run took, from inside the run loop, without disturbing it:
// the records go into a buffer reserved once when the recorder is made, a frame only stores a
// few numbers in it (no allocation, no I/O), and the file is written when the run is over.
// Frames beyond the buffer are counted, not kept.
//
// A record spans one frame's end (its present) to the next one's:
//   interval  the time between the two ends, what a player sees as the frame's time;
//   work      the part of the interval not spent sleeping off the rest of the frame: everything
//             the main thread did for this frame (the previous frame's after-frame work, events,
//             the update, the draw and the present), including any time it was kept off the CPU;
//   cpu       the main thread's own CPU time over the interval (work much larger than cpu means
//             the thread waited: on the GL driver, the disk, or other processes on its cores);
//   marks     bits the caller gives a meaning to (what happened in the frame).
// The first frame end opens the first record; a run of N frame ends gives N - 1 records.
//
// The clock readings come from the caller (seconds on a monotonic clock, and the main thread's
// CPU seconds), so that a test steps them. Main thread only.
//
// The file, "vexel-frame-times 1": a line "marks NAME..." naming bit 0, 1, ...; a line
// "frames KEPT lost LOST"; then one line per record, "INTERVAL_MS WORK_MS CPU_MS MARKS" with the
// marks in hexadecimal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class FrameTimeRecorder
{
public:
    struct Record
    {
        float intervalMs = 0.0f;
        float workMs = 0.0f;
        float cpuMs = 0.0f;
        uint32_t marks = 0;
    };

    struct Spread
    {
        double median = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };

    struct Summary
    {
        size_t frames = 0; // records summarised (after the skipped ones)
        Spread interval;
        Spread work;
        size_t late = 0; // intervals longer than the limit given
    };

    // Reserves room for `capacity` records up front.
    explicit FrameTimeRecorder(size_t capacity);

    // A frame has ended (presented, or found nothing to present) at `now`; the main thread had
    // used `cpuNow` seconds of CPU by then.
    void frameEnded(double now, double cpuNow);
    // The loop slept this long between two frame ends, waiting for the next frame's time.
    void slept(double seconds);
    // The frame that ended last had nothing new to present, and the loop went on with it (the
    // after-frame work, then `slept` seconds of sleep) until the next frame's time, `now`: the
    // screen showed it until then, so its record stretches to `now` (the after-frame work as its
    // work and CPU), and the next frame's starts there.
    void stayedOnScreenUntil(double now, double cpuNow, double slept);
    // The next frame end opens a new first record (after a pause the loop did not time, such as
    // a window in the background); marks given meanwhile are dropped.
    void restart();
    // Marks the frame being made: the one the next frameEnded() closes.
    void mark(uint32_t marks);
    // Marks the frame that ended last (for what is only noticed after its end); nothing when it
    // was not kept.
    void markEnded(uint32_t marks);

    const std::vector<Record>& records() const { return _records; }
    // Frames that ended with the buffer full.
    size_t lost() const { return _lost; }

    // Median, 99th percentile and maximum of the interval and the work, and the number of
    // intervals longer than `lateAfterMs`, over the records after the first `skip`.
    Summary summarize(double lateAfterMs, size_t skip) const;
    // The nearest-rank percentile (`fraction` in [0, 1]) of `values`; 0 for none. Reorders them.
    static double percentile(std::vector<double>& values, double fraction);

    // Writes the file described above; false (one log line) when it cannot be written.
    bool writeTo(const std::string& path, const std::vector<std::string>& markNames) const;

private:
    std::vector<Record> _records;
    size_t _lost = 0;
    bool _started = false;
    double _lastEnd = 0.0;
    double _lastCpu = 0.0;
    double _slept = 0.0;
    uint32_t _openMarks = 0;
    // Whether the frame that ended last has a record (markEnded's target).
    bool _lastKept = false;
};

} // namespace engine
