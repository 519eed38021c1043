// Expands a chord progression and its parts (sustained chords, arpeggios, a bass on the root,
// a written melody) into timed tones, so a whole piece of music is a short recipe.
#pragma once

#include "sound_synth/Recipe.h"

#include <vector>

namespace synth {

class Sequencer
{
public:
    static std::vector<Tone> expand(const MusicSpec& music);
};

} // namespace synth
