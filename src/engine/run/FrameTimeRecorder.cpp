/*
 * Turns the end times of successive frames into records of interval, work and CPU time, then
 * summarizes them or writes them as text. Each record is the difference from the previous end, so
 * the first frame after construction or restart() only sets the baseline. Sleeps and marks gather
 * between two ends and go into the record that the next end closes; a frame that stays on screen
 * lengthens its record afterwards.
 */
#include "engine/run/FrameTimeRecorder.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio> // Required for: std::snprintf() of the records
#include <fstream>

namespace engine {

namespace {

constexpr const char* kTag = "frames";

FrameTimeRecorder::Spread spreadOf(std::vector<double>& values)
{
    FrameTimeRecorder::Spread spread;
    spread.median = FrameTimeRecorder::percentile(values, 0.5);
    spread.p99 = FrameTimeRecorder::percentile(values, 0.99);
    spread.max = FrameTimeRecorder::percentile(values, 1.0);
    return spread;
}

} // namespace

FrameTimeRecorder::FrameTimeRecorder(size_t capacity)
{
    // The reserved capacity is also the limit: frameEnded() stops adding records there, so
    // push_back never reallocates in the middle of a run.
    _records.reserve(capacity);
}

void FrameTimeRecorder::frameEnded(double now, double cpuNow)
{
    if (!_started) {
        _started = true;
        // Without a record for this frame, a late mark or extension would otherwise land on one
        // from before a restart.
        _lastKept = false;
    } else if (_records.size() < _records.capacity()) {
        Record record;
        const double interval = now - _lastEnd;
        record.intervalMs = static_cast<float>(interval * 1000.0);
        record.workMs = static_cast<float>(std::max(interval - _slept, 0.0) * 1000.0);
        record.cpuMs = static_cast<float>((cpuNow - _lastCpu) * 1000.0);
        record.marks = _openMarks;
        _records.push_back(record);
        _lastKept = true;
    } else {
        ++_lost;
        _lastKept = false;
    }
    _lastEnd = now;
    _lastCpu = cpuNow;
    _slept = 0.0;
    _openMarks = 0;
}

void FrameTimeRecorder::slept(double seconds)
{
    _slept += seconds;
}

// Extends the last frame instead of adding one: a 5 ms interval held 12 ms longer, 11 of them
// slept, becomes 17 ms with 1 ms more work. The baseline moves even when no record was kept, so
// the next frame does not count this time again.
void FrameTimeRecorder::stayedOnScreenUntil(double now, double cpuNow, double slept)
{
    if (!_started || now <= _lastEnd) {
        return;
    }
    if (_lastKept) {
        Record& record = _records.back();
        const double extra = now - _lastEnd;
        record.intervalMs += static_cast<float>(extra * 1000.0);
        record.workMs += static_cast<float>(std::max(extra - slept, 0.0) * 1000.0);
        record.cpuMs += static_cast<float>((cpuNow - _lastCpu) * 1000.0);
    }
    _lastEnd = now;
    _lastCpu = cpuNow;
}

void FrameTimeRecorder::restart()
{
    _started = false;
    _lastKept = false;
    _slept = 0.0;
    _openMarks = 0;
}

void FrameTimeRecorder::mark(uint32_t marks)
{
    _openMarks |= marks;
}

// Unlike mark(), which tags the frame still open, this tags the one that has already ended, if it
// was recorded.
void FrameTimeRecorder::markEnded(uint32_t marks)
{
    if (_lastKept) {
        _records.back().marks |= marks;
    }
}

double FrameTimeRecorder::percentile(std::vector<double>& values, double fraction)
{
    if (values.empty()) {
        return 0.0;
    }
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    // The smallest value with at least this fraction of the values at or below it.
    const auto rank = static_cast<size_t>(std::ceil(clamped * static_cast<double>(values.size())));
    // For five values, fraction 0.5 gives rank 3 and index 2; fraction 0 gives rank 0, which must
    // not wrap below zero.
    const size_t index = rank == 0 ? 0 : rank - 1;
    // Reorders the caller's vector, so summarize() passes copies.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

FrameTimeRecorder::Summary FrameTimeRecorder::summarize(double lateAfterMs, size_t skip) const
{
    Summary summary;
    std::vector<double> intervals;
    std::vector<double> work;
    for (size_t i = skip; i < _records.size(); ++i) {
        intervals.push_back(_records[i].intervalMs);
        work.push_back(_records[i].workMs);
        summary.late += _records[i].intervalMs > lateAfterMs ? 1u : 0u;
    }
    summary.frames = intervals.size();
    summary.interval = spreadOf(intervals);
    summary.work = spreadOf(work);
    return summary;
}

bool FrameTimeRecorder::writeTo(const std::string& path, const std::vector<std::string>& markNames) const
{
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    file << "vexel-frame-times 1\nmarks";
    for (const std::string& name : markNames) {
        file << ' ' << name;
    }
    file << "\nframes " << _records.size() << " lost " << _lost << '\n';
    char line[96];
    for (const Record& record : _records) {
        std::snprintf(line, sizeof line, "%.3f %.3f %.3f %x\n", static_cast<double>(record.intervalMs),
                      static_cast<double>(record.workMs), static_cast<double>(record.cpuMs), record.marks);
        file << line;
    }
    // Closing flushes the buffered text, so the check below also catches a write that fails only
    // here.
    file.close();
    if (!file) {
        log::error(kTag, "cannot write the frame times to %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
