// Adds tones into a sample buffer: oscillator(s), pitch glide and vibrato, envelope, filters
// and stereo placement. In a looping sound a tone that runs past the end continues at the
// start, so the loop has no seam.
#pragma once

#include "sound_synth/Recipe.h"

#include <vector>

namespace synth {

class ToneRenderer
{
public:
    // `buffer` holds frames * channels interleaved samples.
    ToneRenderer(std::vector<float>& buffer, int channels, int rate, bool loop)
        : _buffer(buffer), _channels(channels), _rate(rate), _loop(loop)
    {
    }

    void add(const Tone& tone);

private:
    std::vector<float>& _buffer;
    int _channels;
    int _rate;
    bool _loop;
};

} // namespace synth
