/*
 * Works out when each note of a piece starts, how long it lasts and how loud it is, and emits one
 * tone for each. Every part is laid out independently from time zero, so the tones come out
 * grouped by part and not sorted by time. Melodies follow their own note list and ignore the bars;
 * the other styles walk the bars and draw on the chord of each.
 */
#include "sound_synth/Sequencer.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace synth {

namespace {

// Wraps around the list: with three velocities, note 4 uses entry 1. An empty list means full
// gain.
double velocityAt(const MusicPart& part, size_t index)
{
    return part.velocity.empty() ? 1.0 : part.velocity[index % part.velocity.size()];
}

Tone note(const MusicPart& part, double freq, double at, double duration, double velocity)
{
    Tone tone = part.instrument;
    // The octave shift applies to melodies too, as all styles build their tones here.
    tone.freq = freq * std::pow(2.0, part.octave);
    // An instrument's glide target is an absolute pitch, so keeping it would pull every note
    // toward the same frequency.
    tone.glideTo = 0.0;
    tone.at = at;
    tone.duration = duration;
    tone.gain *= velocity;
    return tone;
}

} // namespace

std::vector<Tone> Sequencer::expand(const MusicSpec& music)
{
    std::vector<Tone> tones;
    const double beat = 60.0 / music.bpm;
    const double bar = beat * music.beatsPerBar;

    for (const MusicPart& part : music.parts) {
        // Counts notes played, or whole chords in the chord style. Rests do not use up a velocity,
        // and the count carries on across bars.
        size_t counter = 0;
        // A note lasts its written length when given, else the instrument's own duration.
        const double ownLength =
            part.length > 0.0 ? part.length * beat + part.instrument.release : part.instrument.duration;
        if (part.style == "melody") {
            std::istringstream in(part.notes);
            std::string token;
            double at = 0.0;
            while (in >> token) {
                const size_t colon = token.find(':');
                const double beats = colon == std::string::npos ? 1.0 : std::atof(token.c_str() + colon + 1);
                const std::string name = token.substr(0, colon);
                const double freq = noteFrequency(name);
                if (freq > 0.0) {
                    // The release is added on top of the written beats, so the fade-out overlaps
                    // the next note instead of shortening this one.
                    const double duration =
                        part.length > 0.0 ? ownLength : beats * beat + part.instrument.release;
                    tones.push_back(note(part, freq, at, duration, velocityAt(part, counter++)));
                }
                // Time advances even when the name gives no frequency, which is how "-:1" becomes
                // a one-beat rest.
                at += beats * beat;
            }
            continue;
        }
        for (size_t b = 0; b < music.bars.size(); ++b) {
            std::vector<double> chord;
            for (const std::string& name : music.bars[b]) {
                chord.push_back(noteFrequency(name));
            }
            // Sorting makes front() the lowest note, used by the root style, and lets pattern
            // indices climb in pitch however the chord was written.
            std::sort(chord.begin(), chord.end());
            if (chord.empty()) {
                continue;
            }
            const double barStart = static_cast<double>(b) * bar;
            if (part.style == "chord") {
                const double duration = part.length > 0.0 ? ownLength : bar + part.instrument.release;
                const double velocity = velocityAt(part, counter++);
                for (double freq : chord) {
                    tones.push_back(note(part, freq, barStart, duration, velocity));
                }
                continue;
            }
            // The small addend keeps a quotient that rounds just under a whole number from losing
            // a step. A step longer than the bar still plays one note.
            const int steps = std::max(1, static_cast<int>(std::floor(music.beatsPerBar / part.step + 1e-9)));
            for (int k = 0; k < steps; ++k) {
                double freq = chord.front();
                if (part.style == "arpeggio" && !part.pattern.empty()) {
                    // Indexed by the step within the bar, so the pattern starts afresh at every
                    // bar.
                    const int index = part.pattern[static_cast<size_t>(k) % part.pattern.size()];
                    if (index < 0) {
                        continue; // a rest in the pattern
                    }
                    const int size = static_cast<int>(chord.size());
                    // Indices past the chord climb by octaves: with three notes, index 4 is note 4
                    // % 3 = 1 raised by 4 / 3 = 1 octave.
                    freq = chord[static_cast<size_t>(index % size)] * std::pow(2.0, index / size);
                }
                tones.push_back(note(part, freq, barStart + k * part.step * beat, ownLength,
                                     velocityAt(part, counter++)));
            }
        }
    }
    return tones;
}

} // namespace synth
