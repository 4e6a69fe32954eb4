/*
 * Synthesises short sound effects by adding sine harmonics, and writes samples as WAV files.
 * effect picks the notes, harmonic weights, decay and attack for a name; render mixes them as
 * doubles, and normalised scales the mix to a chosen peak in 16 bits. effectNames repeats the
 * names that effect compares against, so the two have to change together.
 */
#include "ToneSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// freq is in hertz, start and length in seconds. gain only matters relative to the other notes,
// because the mix is normalised afterwards.
struct Note {
    double freq, start, length, gain;
};

// Harmonic weights give each effect its colour.
std::vector<double> render(const std::vector<Note>& notes, const std::vector<double>& harmonics, double decay,
                           double attack) {
    double end = 0;
    for (const Note& n : notes) end = std::max(end, n.start + n.length);
    // Leaves 0.05 s of silence after the last note: "coin" ends at 0.07 + 0.4 = 0.47 s, so its
    // buffer holds 0.52 s, about 22932 samples.
    std::vector<double> out(size_t((end + 0.05) * ToneSynth::kSampleRate), 0.0);
    for (const Note& n : notes) {
        size_t first = size_t(n.start * ToneSynth::kSampleRate),
               count = size_t(n.length * ToneSynth::kSampleRate);
        for (size_t i = 0; i < count && first + i < out.size(); ++i) {
            double t = double(i) / ToneSynth::kSampleRate;
            // A linear rise over attack seconds, multiplied by an exponential decay. attack has to
            // be above zero, as t is divided by it.
            double env = std::min(1.0, t / attack) * std::exp(-decay * t);
            double tail = std::min(1.0, (n.length - t) / 0.02);  // no click at the note's end
            double v = 0;
            // Entry h weights harmonic h + 1, so the sixth weight of "coin" sounds at 6 x 987.77 =
            // 5926.62 Hz for its first note.
            for (size_t h = 0; h < harmonics.size(); ++h)
                v += harmonics[h] * std::sin(kTwoPi * n.freq * (h + 1) * t);
            out[first + i] += n.gain * env * tail * v;
        }
    }
    return out;
}

std::vector<int16_t> normalised(const std::vector<double>& in, double peak) {
    // Starting just above zero avoids a division by zero on silent input. peak must not exceed 1,
    // or the loudest sample would overflow int16_t; 0.8 puts it at 26214.
    double m = 1e-9;
    for (double v : in) m = std::max(m, std::fabs(v));
    std::vector<int16_t> out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = int16_t(std::lround(in[i] / m * peak * 32767.0));
    return out;
}

// Writes the low bytes of v, least significant first, whatever the host's byte order, as WAV
// requires.
void putLe(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xff));
}

}  // namespace

const std::vector<std::string>& ToneSynth::effectNames() {
    static const std::vector<std::string> names = {"gradeup", "pass", "coin", "onError", "onclick"};
    return names;
}

std::vector<int16_t> ToneSynth::effect(const std::string& name) {
    if (name == "gradeup") {  // rising C major arpeggio
        std::vector<Note> notes;
        const double f[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i) notes.push_back({f[i], 0.11 * i, i == 3 ? 0.5 : 0.3, 1.0});
        return normalised(render(notes, {1.0, 0.35, 0.15}, 5.0, 0.006), 0.8);
    }
    if (name == "pass") {  // brassy fanfare: two pick-ups and a held chord
        std::vector<Note> notes = {{392.0, 0.0, 0.13, 0.9},
                                   {392.0, 0.15, 0.13, 0.9},
                                   {523.25, 0.3, 0.75, 1.0},
                                   {659.25, 0.3, 0.75, 0.7},
                                   {783.99, 0.3, 0.75, 0.6}};
        return normalised(render(notes, {1.0, 0.5, 0.33, 0.25, 0.2, 0.16}, 2.2, 0.015), 0.8);
    }
    if (name == "coin") {  // bright two-step ding
        std::vector<Note> notes = {{987.77, 0.0, 0.08, 0.8}, {1318.51, 0.07, 0.4, 1.0}};
        return normalised(render(notes, {1.0, 0.0, 0.0, 0.0, 0.0, 0.25}, 9.0, 0.002), 0.75);
    }
    if (name == "onError") {  // two low square-ish buzzes
        std::vector<Note> notes = {{110.0, 0.0, 0.16, 1.0}, {98.0, 0.2, 0.22, 1.0}};
        return normalised(render(notes, {1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14, 0.0, 0.11}, 3.0, 0.005), 0.7);
    }
    if (name == "onclick") {  // very short tick
        std::vector<Note> notes = {{2200.0, 0.0, 0.04, 1.0}, {1100.0, 0.0, 0.04, 0.5}};
        return normalised(render(notes, {1.0}, 90.0, 0.0005), 0.6);
    }
    return {};
}

bool ToneSynth::writeWav(const std::string& path, const std::vector<int16_t>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f) return false;
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size excludes its own first 8 bytes: a 44-byte header leaves 36, plus the data.
    putLe(f, 36 + dataBytes, 4);
    f.write("WAVEfmt ", 8);
    putLe(f, 16, 4);
    putLe(f, 1, 2);  // PCM
    putLe(f, 1, 2);  // mono
    putLe(f, kSampleRate, 4);
    // Bytes per second, followed by bytes per frame and bits per sample; all three assume one
    // 16-bit channel.
    putLe(f, kSampleRate * 2, 4);
    putLe(f, 2, 2);
    putLe(f, 16, 2);
    f.write("data", 4);
    putLe(f, dataBytes, 4);
    for (int16_t s : samples) putLe(f, uint16_t(s), 2);
    return bool(f);
}
