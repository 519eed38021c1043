/*
 * Adds a reverberant tail to a finished buffer. For each output channel it builds a fresh set of
 * filters and feeds them the same mono sum of the dry signal. The eight combs run side by side and
 * are summed, and that sum then passes through the four all-pass filters one after another. Only
 * the delay lengths differ between channels, which is what makes the tail stereo.
 */
#include "sound_synth/Reverb.h"

#include <algorithm>
#include <array>

namespace synth {

namespace {

class Comb
{
public:
    Comb(int length, double feedback, double damping)
        : _line(static_cast<size_t>(length), 0.0), _feedback(feedback), _damping(damping)
    {
    }
    // Returns the sample stored one full line length ago. The feedback goes through a one-pole
    // low-pass held in _store, so high frequencies die away faster with each trip round the line.
    double process(double x)
    {
        const double out = _line[_pos];
        _store = out * (1.0 - _damping) + _store * _damping;
        _line[_pos] = x + _store * _feedback;
        _pos = (_pos + 1) % _line.size();
        return out;
    }

private:
    std::vector<double> _line;
    size_t _pos = 0;
    double _feedback;
    double _damping;
    double _store = 0.0;
};

class AllPass
{
public:
    explicit AllPass(int length) : _line(static_cast<size_t>(length), 0.0) {}
    double process(double x)
    {
        const double delayed = _line[_pos];
        const double out = delayed - x;
        _line[_pos] = x + delayed * 0.5;
        _pos = (_pos + 1) % _line.size();
        return out;
    }

private:
    std::vector<double> _line;
    size_t _pos = 0;
};

// Delay lengths in samples at 44.1 kHz; mutually prime-ish so the echoes do not pile up.
constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;

} // namespace

void Reverb::process(std::vector<float>& buffer, int channels, bool loop) const
{
    const size_t frames = buffer.size() / static_cast<size_t>(channels);
    const double scale = _rate / 44100.0;
    // Maps size 0..1 to 0.70..0.98, so size 0.5 gives 0.84. It must stay below 1 or the tail would
    // never fade.
    const double feedback = 0.70 + std::clamp(_spec.size, 0.0, 1.0) * 0.28;
    const double damping = std::clamp(_spec.damping, 0.0, 1.0) * 0.4;
    // The buffer is overwritten channel by channel, while every channel still needs the untouched
    // input of all of them.
    const std::vector<float> dry = buffer;

    for (int ch = 0; ch < channels; ++ch) {
        const int spread = ch == 1 ? kStereoSpread : 0;
        std::vector<Comb> combs;
        for (int length : kCombs) {
            combs.emplace_back(static_cast<int>((length + spread) * scale), feedback, damping);
        }
        std::vector<AllPass> allPasses;
        for (int length : kAllPasses) {
            allPasses.emplace_back(static_cast<int>((length + spread) * scale));
        }
        // The filters are not reset between passes. With a loop, the first pass only charges them
        // and writes nothing.
        const int passes = loop ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            for (size_t i = 0; i < frames; ++i) {
                double in = 0.0;
                for (int c = 0; c < channels; ++c) {
                    in += dry[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
                }
                in *= 0.015 / channels;
                double wet = 0.0;
                for (Comb& comb : combs) {
                    wet += comb.process(in);
                }
                for (AllPass& allPass : allPasses) {
                    wet = allPass.process(wet);
                }
                if (pass == passes - 1) {
                    const size_t at = i * static_cast<size_t>(channels) + static_cast<size_t>(ch);
                    buffer[at] = static_cast<float>(dry[at] * (1.0 - _spec.mix) + wet * _spec.mix * 3.0);
                }
            }
        }
    }
}

} // namespace synth
