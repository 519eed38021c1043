// What a sound is made of, as read from one recipe file in assets/sounds: a list of tones
// (each an oscillator with its own pitch glide, envelope, filter and place in time), an
// optional reverb, and for music a sequencer description that expands into more tones.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace synth {

struct Tone
{
    double at = 0.0; // start, in seconds
    double duration = 0.2; // until the end of its fade-out
    std::string wave = "sine"; // sine, triangle, square, saw, noise, fm
    double freq = 440.0;
    double glideTo = 0.0; // 0: no glide; otherwise the pitch reached after `glide` seconds
    double glide = 0.05;
    double attack = 0.005;
    double decay = 0.2; // time constant of the exponential fall toward `sustain`
    double sustain = 0.0; // level held after the decay, 0..1
    double release = 0.01; // linear fade-out at the end of `duration`
    double gain = 0.5;
    double pan = 0.0; // -1 left .. 1 right (stereo sounds only)
    double lowpass = 0.0; // cut-off in Hz, 0 = none
    double highpass = 0.0;
    double resonance = 0.707;
    double fmRatio = 2.0; // fm: modulator frequency / carrier frequency
    double fmIndex = 1.0; // fm: modulation depth at the start
    double fmDecay = 0.3; // fm: time constant of the depth's fall (brightness fades like a bell)
    double vibratoRate = 0.0;
    double vibratoDepth = 0.0; // in semitones
    int voices = 1; // detuned copies, for a wider, softer sound
    double detune = 0.0; // spread of the copies, in cents
    unsigned seed = 1; // noise: its own fixed sequence
};

struct ReverbSpec
{
    bool enabled = false;
    double mix = 0.2;
    double size = 0.5;
    double damping = 0.4;
};

// A chord progression played by parts; see Sequencer.
struct MusicPart
{
    std::string style; // "chord", "arpeggio", "root" or "melody"
    Tone instrument; // the tone every note of the part starts from
    double step = 1.0; // beats between notes (arpeggio, root)
    double length = 0.0; // beats a note lasts; 0 = until the next note
    int octave = 0; // shift of the chord's notes
    std::vector<int> pattern; // arpeggio: indices into the chord's notes (wrapping upward)
    std::vector<double> velocity; // gains of successive notes, repeated
    std::string notes; // melody: "E5:2 D5:1 -:1 ..." (note or rest, length in beats)
};

struct MusicSpec
{
    bool enabled = false;
    double bpm = 80.0;
    int beatsPerBar = 4;
    std::vector<std::vector<std::string>> bars; // the chord of each bar, as note names
    std::vector<MusicPart> parts;
};

struct Recipe
{
    int rate = 44100;
    int channels = 1;
    double length = 1.0; // seconds of output
    bool loop = false; // tails wrap around to the start, so the file loops without a seam
    double peak = 0.7; // the loudest sample after normalisation, 0..1
    std::vector<Tone> tones;
    ReverbSpec reverb;
    MusicSpec music;

    // False, with the reason on standard error, when the file is missing or malformed.
    bool load(const std::string& path);
};

// MIDI-style note names ("A4" = 440 Hz, "F#3", "Bb2"); 0 when the name is not a note.
double noteFrequency(const std::string& name);

} // namespace synth
