// Writes 16-bit PCM WAV files (RIFF, little-endian). A file whose bytes would not change is
// left alone, so that the build sees only the sounds whose recipe really changed.
#pragma once

#include <string>
#include <vector>

namespace synth {

class WavWriter
{
public:
    // samples: interleaved, -1..1 (clamped). False, with the reason on standard error, on failure.
    static bool write(const std::string& path, const std::vector<float>& samples, int channels, int rate);
};

} // namespace synth
