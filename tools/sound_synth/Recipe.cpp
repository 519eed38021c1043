/*
 * Parses a recipe's XML into plain data and checks it, so that the code which makes sound can work
 * from the values directly. Recipe::load reads the root attributes first and then walks the child
 * elements in document order. One reader serves both top-level tones and music instruments, since
 * an instrument is just a tone kept under a name. Music parts copy the instruments they name, and
 * the bars decide the length of the sound. The first error is reported on standard error and ends
 * the load.
 */
#include "sound_synth/Recipe.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace synth {

namespace {

// Splits on any run of whitespace; a missing attribute arrives as null and gives an empty list.
std::vector<std::string> words(const char* text)
{
    std::vector<std::string> out;
    std::istringstream in(text ? text : "");
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

// Fills the fields that the element names; the others keep the values of `tone`.
bool readTone(const tinyxml2::XMLElement* e, Tone& tone, const std::string& path)
{
    tone.at = e->DoubleAttribute("at", tone.at);
    tone.duration = e->DoubleAttribute("duration", tone.duration);
    if (e->Attribute("wave")) {
        tone.wave = e->Attribute("wave");
    }
    // The note is read before freq, so an explicit freq attribute wins when both are present. An
    // unknown note is still an error in that case.
    if (e->Attribute("note")) {
        tone.freq = noteFrequency(e->Attribute("note"));
        if (tone.freq <= 0.0) {
            std::fprintf(stderr, "synth: %s line %d: '%s' is not a note\n", path.c_str(), e->GetLineNum(),
                         e->Attribute("note"));
            return false;
        }
    }
    tone.freq = e->DoubleAttribute("freq", tone.freq);
    if (e->Attribute("glideToNote")) {
        tone.glideTo = noteFrequency(e->Attribute("glideToNote"));
    }
    tone.glideTo = e->DoubleAttribute("glideTo", tone.glideTo);
    tone.glide = e->DoubleAttribute("glide", tone.glide);
    tone.attack = e->DoubleAttribute("attack", tone.attack);
    tone.decay = e->DoubleAttribute("decay", tone.decay);
    tone.sustain = e->DoubleAttribute("sustain", tone.sustain);
    tone.release = e->DoubleAttribute("release", tone.release);
    tone.gain = e->DoubleAttribute("gain", tone.gain);
    tone.pan = e->DoubleAttribute("pan", tone.pan);
    tone.lowpass = e->DoubleAttribute("lowpass", tone.lowpass);
    tone.highpass = e->DoubleAttribute("highpass", tone.highpass);
    tone.resonance = e->DoubleAttribute("resonance", tone.resonance);
    tone.fmRatio = e->DoubleAttribute("fmRatio", tone.fmRatio);
    tone.fmIndex = e->DoubleAttribute("fmIndex", tone.fmIndex);
    tone.fmDecay = e->DoubleAttribute("fmDecay", tone.fmDecay);
    tone.vibratoRate = e->DoubleAttribute("vibratoRate", tone.vibratoRate);
    tone.vibratoDepth = e->DoubleAttribute("vibratoDepth", tone.vibratoDepth);
    tone.voices = e->IntAttribute("voices", tone.voices);
    tone.detune = e->DoubleAttribute("detune", tone.detune);
    tone.seed = e->UnsignedAttribute("seed", tone.seed);

    static const char* const waves[] = {"sine", "triangle", "square", "saw", "noise", "fm"};
    bool known = false;
    for (const char* w : waves) {
        known = known || tone.wave == w;
    }
    // These limits protect later arithmetic: the renderer divides by tone.freq when gliding and by
    // the square root of the voice count.
    if (!known || tone.duration <= 0.0 || tone.voices < 1 || tone.freq <= 0.0) {
        std::fprintf(stderr, "synth: %s line %d: bad tone (wave '%s', duration %g, voices %d)\n",
                     path.c_str(), e->GetLineNum(), tone.wave.c_str(), tone.duration, tone.voices);
        return false;
    }
    return true;
}

// Called after the root attributes have been read, because it replaces recipe.length. Bars and
// parts are appended to whatever recipe.music already holds.
bool readMusic(const tinyxml2::XMLElement* e, Recipe& recipe, const std::string& path)
{
    MusicSpec& music = recipe.music;
    music.enabled = true;
    music.bpm = e->DoubleAttribute("bpm", music.bpm);
    music.beatsPerBar = e->IntAttribute("beatsPerBar", music.beatsPerBar);

    // Lives only during this call. Parts look instruments up as they are met, so an instrument
    // must stand above the parts that use it.
    std::map<std::string, Tone> instruments;
    for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) {
        const std::string kind = c->Name();
        if (kind == "instrument") {
            Tone tone;
            if (!c->Attribute("name") || !readTone(c, tone, path)) {
                return false;
            }
            // A repeated name replaces the earlier instrument, but parts already read keep their
            // own copy of the old one.
            instruments[c->Attribute("name")] = tone;
        } else if (kind == "bar") {
            const std::vector<std::string> chord = words(c->Attribute("chord"));
            // Checking every name here lets the sequencer convert chord notes without testing the
            // result. A bar with no chord passes and becomes a silent bar that still takes up its
            // time.
            for (const std::string& note : chord) {
                if (noteFrequency(note) <= 0.0) {
                    std::fprintf(stderr, "synth: %s line %d: '%s' is not a note\n", path.c_str(),
                                 c->GetLineNum(), note.c_str());
                    return false;
                }
            }
            // A repeat of 0 or less adds no bar at all.
            for (int i = 0; i < c->IntAttribute("repeat", 1); ++i) {
                music.bars.push_back(chord);
            }
        } else if (kind == "part") {
            MusicPart part;
            part.style = c->Attribute("style") ? c->Attribute("style") : "";
            const char* instrument = c->Attribute("instrument");
            if (instrument == nullptr || instruments.count(instrument) == 0) {
                std::fprintf(stderr, "synth: %s line %d: part needs a known instrument\n", path.c_str(),
                             c->GetLineNum());
                return false;
            }
            // The part gets its own copy, so the gain and pan overrides below do not touch the
            // shared instrument.
            part.instrument = instruments[instrument];
            part.instrument.gain = c->DoubleAttribute("gain", part.instrument.gain);
            part.instrument.pan = c->DoubleAttribute("pan", part.instrument.pan);
            part.step = c->DoubleAttribute("step", part.step);
            part.length = c->DoubleAttribute("length", part.length);
            part.octave = c->IntAttribute("octave", part.octave);
            // Negative numbers are kept, since the sequencer treats them as rests. A word that is
            // not a number becomes 0, the lowest note of the chord.
            for (const std::string& w : words(c->Attribute("pattern"))) {
                part.pattern.push_back(std::atoi(w.c_str()));
            }
            for (const std::string& w : words(c->Attribute("velocity"))) {
                part.velocity.push_back(std::atof(w.c_str()));
            }
            // GetText() returns null when the element does not begin with text, which leaves the
            // note list empty.
            part.notes = c->GetText() ? c->GetText() : "";
            if (part.style != "chord" && part.style != "arpeggio" && part.style != "root" &&
                part.style != "melody") {
                std::fprintf(stderr, "synth: %s line %d: unknown part style '%s'\n", path.c_str(),
                             c->GetLineNum(), part.style.c_str());
                return false;
            }
            // The sequencer divides the bar by the step, so zero must not get through.
            if (part.step <= 0.0) {
                std::fprintf(stderr, "synth: %s line %d: step must be positive\n", path.c_str(),
                             c->GetLineNum());
                return false;
            }
            music.parts.push_back(part);
        }
    }
    // Tempo is a divisor just below and in the sequencer, so it must be above zero before the
    // length is worked out.
    if (music.bars.empty() || music.bpm <= 0.0 || music.beatsPerBar <= 0) {
        std::fprintf(stderr, "synth: %s: music needs bars, a tempo and a metre\n", path.c_str());
        return false;
    }
    // The bars set the length, overriding the root's length attribute: 8 bars of 4 beats at 80 bpm
    // give 32 * 60 / 80 = 24 s.
    recipe.length =
        static_cast<double>(music.bars.size() * static_cast<size_t>(music.beatsPerBar)) * 60.0 / music.bpm;
    return true;
}

} // namespace

// Converts the name to a MIDI number and then to equal temperament around A4 = 69. For "Bb2" the
// letter gives 11, the flat makes it 10, and (2 + 1) * 12 + 10 = 46, about 116.5 Hz. Callers test
// for a result of 0 or less to detect a bad name.
double noteFrequency(const std::string& name)
{
    static const int semitone[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        return 0.0;
    }
    // Counted in semitones above C, because octave numbers change at C and not at A. An accidental
    // may step outside 0..11: "Cb4" gives 59, the same pitch as B3.
    int note = semitone[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++note;
        ++i;
    } else if (name[i] == 'b') {
        --note;
        ++i;
    }
    // A letter and accidental without an octave, such as "F#", ends up here.
    if (i >= name.size()) {
        return 0.0;
    }
    char* end = nullptr;
    const long octave = std::strtol(name.c_str() + i, &end, 10);
    // Requiring the parse to stop at the terminator rejects trailing characters, as in "A4x".
    if (*end != '\0' || octave < 0 || octave > 9) {
        return 0.0;
    }
    const int midi = static_cast<int>((octave + 1) * 12 + note);
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Values already in the object serve as defaults, and tones are appended, so start from a fresh
// Recipe. After a failure the object may be partly filled.
bool Recipe::load(const std::string& path)
{
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS || doc.RootElement() == nullptr) {
        std::fprintf(stderr, "synth: cannot read %s: %s\n", path.c_str(), doc.ErrorStr());
        return false;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    rate = root->IntAttribute("rate", rate);
    channels = root->IntAttribute("channels", channels);
    length = root->DoubleAttribute("length", length);
    loop = root->BoolAttribute("loop", loop);
    peak = root->DoubleAttribute("peak", peak);
    if (rate < 8000 || rate > 96000 || (channels != 1 && channels != 2) || peak <= 0.0 || peak > 1.0) {
        std::fprintf(stderr, "synth: %s: bad rate, channels or peak\n", path.c_str());
        return false;
    }
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement()) {
        // Elements of any other name are skipped without a message.
        const std::string kind = e->Name();
        if (kind == "tone") {
            Tone tone;
            if (!readTone(e, tone, path)) {
                return false;
            }
            tones.push_back(tone);
        } else if (kind == "reverb") {
            reverb.enabled = true;
            reverb.mix = e->DoubleAttribute("mix", reverb.mix);
            reverb.size = e->DoubleAttribute("size", reverb.size);
            reverb.damping = e->DoubleAttribute("damping", reverb.damping);
        } else if (kind == "music") {
            if (!readMusic(e, *this, path)) {
                return false;
            }
        }
    }
    // Checked after the children, because a music element may have replaced the length read from
    // the root.
    if (length <= 0.0 || length > 120.0) {
        std::fprintf(stderr, "synth: %s: length must be between 0 and 120 s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace synth
