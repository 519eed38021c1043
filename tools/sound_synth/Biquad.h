// A second-order filter section (the usual cookbook low-pass and high-pass), used to soften
// bright oscillators and to shape noise. One instance per voice: it keeps the signal history.
#pragma once

namespace synth {

class Biquad
{
public:
    enum class Kind
    {
        LowPass,
        HighPass,
    };

    // cutoff in Hz; a cutoff of 0 or at/above Nyquist gives a filter that passes everything.
    Biquad(Kind kind, double cutoff, double q, int rate);

    double process(double x);

private:
    bool _bypass = true;
    double _b0 = 1.0, _b1 = 0.0, _b2 = 0.0, _a1 = 0.0, _a2 = 0.0;
    double _x1 = 0.0, _x2 = 0.0, _y1 = 0.0, _y2 = 0.0;
};

} // namespace synth
