/*
 * Supplies saw, square and triangle waves without harsh aliasing by summing sines in advance. Each
 * level of a table holds twice as many harmonics as the one before, and sample() picks the richest
 * level that fits under the Nyquist limit at the current pitch.
 */
#include "sound_synth/Wavetable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

// Builds a table on its first request and reuses it afterwards. The reference stays valid because
// map entries do not move when others are added.
const Wavetable& Wavetable::get(const std::string& wave)
{
    static std::map<std::string, Wavetable> tables;
    auto it = tables.find(wave);
    if (it == tables.end()) {
        it = tables.emplace(wave, Wavetable(wave)).first;
    }
    return it->second;
}

Wavetable::Wavetable(const std::string& wave)
{
    for (int level = 0; level < kLevels; ++level) {
        const int harmonics = 1 << level;
        std::vector<float>& table = _tables[static_cast<size_t>(level)];
        table.assign(kSize + 1, 0.0f);
        double peak = 0.0;
        std::vector<double> values(kSize, 0.0);
        for (int i = 0; i < kSize; ++i) {
            const double x = 2.0 * kPi * i / kSize;
            double v = 0.0;
            for (int n = 1; n <= harmonics; ++n) {
                if (wave == "saw") {
                    v += std::sin(n * x) / n;
                } else if (wave == "square" && (n & 1)) {
                    v += std::sin(n * x) / n;
                } else if (wave == "triangle" && (n & 1)) {
                    // Odd harmonics fall with the square of n and alternate in sign: plus for 1,
                    // minus for 3, plus for 5.
                    v += (((n - 1) / 2) % 2 ? -1.0 : 1.0) * std::sin(n * x) / (static_cast<double>(n) * n);
                } else if (wave != "saw" && wave != "square" && wave != "triangle" && n == 1) {
                    v += std::sin(x);
                }
            }
            values[static_cast<size_t>(i)] = v;
            peak = std::max(peak, std::fabs(v));
        }
        for (int i = 0; i < kSize; ++i) {
            const size_t at = static_cast<size_t>(i);
            // Every level is scaled to its own peak of 1.
            table[at] = static_cast<float>(peak > 0.0 ? values[at] / peak : 0.0);
        }
        table[kSize] = table[0]; // guard sample for interpolation
    }
}

float Wavetable::sample(double phase, double frequency, int rate) const
{
    // At 440 Hz and a rate of 44100 this allows about 45 harmonics, so the 32-harmonic level is
    // chosen if the table goes that far. High notes fall back to level 0, a pure sine.
    const double allowed = 0.45 * rate / std::max(frequency, 1.0);
    int level = 0;
    while (level + 1 < kLevels && (1 << (level + 1)) <= allowed) {
        ++level;
    }
    const std::vector<float>& table = _tables[static_cast<size_t>(level)];
    const double position = (phase - std::floor(phase)) * kSize;
    const int i = static_cast<int>(position);
    const float frac = static_cast<float>(position - i);
    const size_t at = static_cast<size_t>(i);
    return table[at] + (table[at + 1] - table[at]) * frac;
}

} // namespace synth
