// One cycle of each classic waveform, stored band-limited at several harmonic counts. A note
// reads the table whose harmonics stay below the Nyquist frequency at its pitch, so high notes
// do not alias into harsh noise. Built once, shared by every tone.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace synth {

class Wavetable
{
public:
    static const Wavetable& get(const std::string& wave);

    // phase in cycles (any value; only its fraction counts), frequency and rate in Hz.
    float sample(double phase, double frequency, int rate) const;

private:
    explicit Wavetable(const std::string& wave);
    static constexpr int kSize = 2048;
    static constexpr int kLevels = 7; // 1, 2, 4, ... 64 harmonics
    std::array<std::vector<float>, kLevels> _tables;
};

} // namespace synth
