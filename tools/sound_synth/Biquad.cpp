/*
 * Turns a filter kind, cutoff and Q into normalised coefficients once, in the constructor, and
 * then filters one sample per call from the two previous inputs and outputs.
 */
#include "sound_synth/Biquad.h"

#include <cmath>

namespace synth {

Biquad::Biquad(Kind kind, double cutoff, double q, int rate)
{
    // Returning here leaves _bypass set, so process() hands samples through. At 44100 Hz the upper
    // limit is 21609 Hz.
    if (cutoff <= 0.0 || cutoff >= rate * 0.49 || q <= 0.0) {
        return;
    }
    _bypass = false;
    const double w = 2.0 * 3.14159265358979323846 * cutoff / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    if (kind == Kind::LowPass) {
        _b0 = (1.0 - c) / 2.0 / a0;
        _b1 = (1.0 - c) / a0;
        _b2 = _b0;
    } else {
        _b0 = (1.0 + c) / 2.0 / a0;
        _b1 = -(1.0 + c) / a0;
        _b2 = _b0;
    }
    _a1 = -2.0 * c / a0;
    _a2 = (1.0 - alpha) / a0;
}

double Biquad::process(double x)
{
    if (_bypass) {
        return x;
    }
    const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
    _x2 = _x1;
    _x1 = x;
    _y2 = _y1;
    _y1 = y;
    return y;
}

} // namespace synth
