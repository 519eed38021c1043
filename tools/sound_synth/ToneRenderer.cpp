/*
 * Renders a tone sample by sample and adds it to the shared buffer, so tones may be added in any
 * order and simply overlap. Each detuned copy has its own oscillator phase, filters and noise
 * source. A sample passes from pitch calculation to oscillator, low-pass, high-pass, envelope and
 * gain, and finally to its place in the buffer. Nothing here limits the sum.
 */
#include "sound_synth/ToneRenderer.h"

#include "sound_synth/Biquad.h"
#include "sound_synth/Wavetable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace synth {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed generator: the same seed always gives the same noise.
class Noise
{
public:
    // A zero seed is replaced by 1, so seeds 0 and 1 give the same sequence.
    explicit Noise(uint32_t seed) : _state(seed ? seed : 1u) {}
    double next()
    {
        _state = _state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, the better-mixed ones in a generator of this kind, and maps them
        // to -1 up to just below 1.
        return (_state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t _state;
};

double envelope(const Tone& tone, double t)
{
    double level;
    if (t < tone.attack) {
        level = t / tone.attack;
    } else {
        const double fall = tone.decay > 0.0 ? std::exp(-(t - tone.attack) / tone.decay) : 0.0;
        level = tone.sustain + (1.0 - tone.sustain) * fall;
    }
    const double untilEnd = tone.duration - t;
    if (tone.release > 0.0 && untilEnd < tone.release) {
        level *= std::max(untilEnd, 0.0) / tone.release;
    }
    return level;
}

} // namespace

void ToneRenderer::add(const Tone& tone)
{
    const int64_t frames = static_cast<int64_t>(_buffer.size() / static_cast<size_t>(_channels));
    const int64_t start = static_cast<int64_t>(std::llround(tone.at * _rate));
    const int64_t count = static_cast<int64_t>(std::llround(tone.duration * _rate));
    const bool oscillator = tone.wave != "noise";
    const Wavetable* table = (tone.wave == "saw" || tone.wave == "square" || tone.wave == "triangle")
                                 ? &Wavetable::get(tone.wave)
                                 : nullptr;

    for (int v = 0; v < tone.voices; ++v) {
        // Copies spread evenly over the detune range and a little across the stereo field.
        const double spread = tone.voices > 1 ? (2.0 * v / (tone.voices - 1) - 1.0) : 0.0;
        // Three voices have spreads of -1, 0 and 1, so a detune of 10 puts them at -10, 0 and +10
        // cents.
        const double cents = spread * tone.detune;
        const double ratio = std::pow(2.0, cents / 1200.0);
        const double pan = std::clamp(tone.pan + spread * 0.3, -1.0, 1.0);
        // Constant-power panning: in the centre both sides get about 0.707, so loudness holds
        // steady as a sound moves across.
        const double left = _channels == 2 ? std::cos((pan + 1.0) * kPi / 4.0) : 1.0;
        const double right = std::sin((pan + 1.0) * kPi / 4.0);
        // Detuned copies add roughly by power and not by amplitude, hence the square root: four
        // voices play at half gain each.
        const double voiceGain = tone.gain / std::sqrt(static_cast<double>(tone.voices));

        Biquad low(Biquad::Kind::LowPass, tone.lowpass, tone.resonance, _rate);
        Biquad high(Biquad::Kind::HighPass, tone.highpass, 0.707, _rate);
        // Each copy gets a different seed; identical noise would only add up to a louder single
        // voice.
        Noise noise(tone.seed + 7919u * static_cast<unsigned>(v));
        double phase = 0.137 * v; // copies start apart, so they do not cancel at the onset
        double modPhase = 0.0;

        for (int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / _rate;
            double freq = tone.freq * ratio;
            if (tone.glideTo > 0.0) {
                const double k = tone.glide > 0.0 ? std::min(t / tone.glide, 1.0) : 1.0;
                // Interpolates by ratio, so the glide is even in pitch: from 440 to 880 Hz the
                // halfway point is about 622 Hz. The detune ratio is preserved throughout.
                freq *= std::pow(tone.glideTo / tone.freq, k);
            }
            if (tone.vibratoDepth > 0.0) {
                freq *= std::pow(2.0, tone.vibratoDepth * std::sin(2.0 * kPi * tone.vibratoRate * t) / 12.0);
            }

            double x;
            if (!oscillator) {
                x = noise.next();
            } else if (tone.wave == "fm") {
                const double index = tone.fmIndex * (tone.fmDecay > 0.0 ? std::exp(-t / tone.fmDecay) : 1.0);
                x = std::sin(2.0 * kPi * phase + index * std::sin(2.0 * kPi * modPhase));
                modPhase += freq * tone.fmRatio / _rate;
            } else if (table != nullptr) {
                x = table->sample(phase, freq, _rate);
            } else {
                x = std::sin(2.0 * kPi * phase);
            }
            // Accumulating phase, instead of computing it from t, keeps the wave continuous while
            // glide and vibrato change the frequency.
            phase += freq / _rate;
            // Dropping whole cycles keeps the fraction precise in long tones and is inaudible, as
            // the waveforms repeat every cycle.
            if (phase > 1e6) {
                phase -= std::floor(phase);
            }

            // The envelope comes after the filters so that their ringing is faded out as well.
            x = high.process(low.process(x)) * envelope(tone, t) * voiceGain;

            int64_t frame = start + i;
            if (frame >= frames) {
                if (!_loop) {
                    break;
                }
                // The remainder, not a single subtraction, handles tones longer than the whole
                // loop.
                frame %= frames;
            }
            if (_channels == 2) {
                _buffer[static_cast<size_t>(frame * 2)] += static_cast<float>(x * left);
                _buffer[static_cast<size_t>(frame * 2 + 1)] += static_cast<float>(x * right);
            } else {
                _buffer[static_cast<size_t>(frame)] += static_cast<float>(x);
            }
        }
    }
}

} // namespace synth
