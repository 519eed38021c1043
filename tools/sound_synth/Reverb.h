// A small room: parallel damped comb filters into series all-pass filters per channel (the
// classic Schroeder-Moorer arrangement), slightly different delays left and right for width.
// A looping sound is processed twice so that the tail at its end already rings at its start.
#pragma once

#include "sound_synth/Recipe.h"

#include <vector>

namespace synth {

class Reverb
{
public:
    Reverb(const ReverbSpec& spec, int rate) : _spec(spec), _rate(rate) {}

    // buffer: interleaved frames of `channels` samples, replaced by the mix of dry and wet.
    void process(std::vector<float>& buffer, int channels, bool loop) const;

private:
    ReverbSpec _spec;
    int _rate;
};

} // namespace synth
