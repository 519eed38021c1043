// sound_synth: renders one sound recipe (assets/sounds/*.xml) into a 16-bit PCM WAV file.
//
//   sound_synth <recipe.xml> <output.wav>
//
// Everything is computed from the recipe; noise comes from fixed seeds, so the same recipe
// always gives the same bytes.
#include "sound_synth/Recipe.h"
#include "sound_synth/Reverb.h"
#include "sound_synth/Sequencer.h"
#include "sound_synth/ToneRenderer.h"
#include "sound_synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sound_synth <recipe.xml> <output.wav>\n");
        return 2;
    }
    synth::Recipe recipe;
    if (!recipe.load(argv[1])) {
        return 1;
    }
    const size_t frames = static_cast<size_t>(std::llround(recipe.length * recipe.rate));
    std::vector<float> buffer(frames * static_cast<size_t>(recipe.channels), 0.0f);

    std::vector<synth::Tone> tones = recipe.tones;
    if (recipe.music.enabled) {
        const std::vector<synth::Tone> music = synth::Sequencer::expand(recipe.music);
        tones.insert(tones.end(), music.begin(), music.end());
    }
    synth::ToneRenderer renderer(buffer, recipe.channels, recipe.rate, recipe.loop);
    for (const synth::Tone& tone : tones) {
        renderer.add(tone);
    }
    if (recipe.reverb.enabled) {
        synth::Reverb(recipe.reverb, recipe.rate).process(buffer, recipe.channels, recipe.loop);
    }

    if (!recipe.loop) {
        // The file may end inside a reverb tail: fade the last 20 ms so it ends without a click.
        const size_t fade = std::min(frames, static_cast<size_t>(recipe.rate / 50));
        for (size_t i = 0; i < fade; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(fade);
            for (int c = 0; c < recipe.channels; ++c) {
                buffer[(frames - 1 - i) * static_cast<size_t>(recipe.channels) + static_cast<size_t>(c)] *= k;
            }
        }
    }

    float peak = 0.0f;
    for (float s : buffer) {
        peak = std::max(peak, std::fabs(s));
    }
    if (peak <= 0.0f) {
        std::fprintf(stderr, "synth: %s renders to silence\n", argv[1]);
        return 1;
    }
    const float scale = static_cast<float>(recipe.peak) / peak;
    for (float& s : buffer) {
        s *= scale;
    }
    return synth::WavWriter::write(argv[2], buffer, recipe.channels, recipe.rate) ? 0 : 1;
}
