/*
 * Turns songs written in numbered notation into MP3 files. renderFile collects the songs of a
 * spec, then takes them one at a time: render parses the notes and synthesises 16-bit mono
 * samples, writeWav stores them in the work folder, and runLame encodes that file. The result gets
 * its final name only after encoding succeeded. The first failure ends the run with -1 and a
 * message, leaving songs finished earlier in place.
 */
#include "MelodySynth.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace content {

namespace {

struct Note {
    int semitone = 0;  // above middle C
    bool rest = false;
    double beats = 1;
};

bool parseNotes(const std::string& text, std::vector<Note>& out, std::string& error) {
    // Semitone steps of the major scale, indexed by degree minus one.
    static const int kScale[] = {0, 2, 4, 5, 7, 9, 11};
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        if (token == "|") {
            continue;
        }
        // A hold adds a full beat to the last entry, be it a note or a rest, so "5 - -" lasts
        // three beats.
        if (token == "-") {
            if (out.empty()) {
                error = "a hold before the first note";
                return false;
            }
            out.back().beats += 1;
            continue;
        }
        // A leading "#" raises the degree a semitone, a leading "b" lowers it.
        size_t at = 0;
        int accidental = 0;
        while (at < token.size() && (token[at] == '#' || token[at] == 'b')) {
            accidental += token[at] == '#' ? 1 : -1;
            ++at;
        }
        // A token made of accidentals alone leaves a space here, which fails the range check
        // below.
        char degree = at < token.size() ? token[at] : ' ';
        if (degree < '0' || degree > '7' || (degree == '0' && accidental != 0)) {
            error = "cannot read note \"" + token + "\"";
            return false;
        }
        Note note;
        note.rest = degree == '0';
        // For example "#4'" is 5 + 1, then 12 more for the octave mark, giving 18; "b7," is 11 - 1
        // - 12 = -2.
        note.semitone = note.rest ? 0 : kScale[degree - '1'] + accidental;
        for (size_t i = at + 1; i < token.size(); ++i) {
            char mark = token[i];
            if (mark == '\'') {
                note.semitone += 12;
            } else if (mark == ',') {
                note.semitone -= 12;
            } else if (mark == '_') {
                // Length marks multiply, so they combine in any order: "5_." lasts 0.5 x 1.5 =
                // 0.75 beats.
                note.beats /= 2;
            } else if (mark == '.') {
                note.beats *= 1.5;
            } else {
                error = "cannot read note \"" + token + "\"";
                return false;
            }
        }
        out.push_back(note);
    }
    if (out.empty()) {
        error = "no notes";
        return false;
    }
    return true;
}

// Writes the low byte first whatever the byte order of the host, as WAV requires. put32 builds on
// this by sending the low half first.
void put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

bool runLame(const std::string& lamePath, const std::string& wav, const std::string& mp3,
             std::string& error) {
    std::vector<std::string> args = {lamePath, "--quiet", "-m", "m", "-b", "64", wav, mp3};
    // These pointers lead into the strings of args, so args must stay alive and unchanged until
    // the process has been spawned. The list has to end in a null pointer.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The arguments go straight to the program without a shell, so spaces in file names need no
    // quoting. The path is used as given, with no search through PATH.
    if (posix_spawn(&pid, lamePath.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        error = lamePath + ": cannot be started";
        return false;
    }
    int status = 0;
    // Waiting here guarantees the output is complete before the caller renames it. Death by a
    // signal counts as failure, as does a non-zero exit code.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "lame failed on " + wav;
        return false;
    }
    return true;
}

}  // namespace

std::vector<short> MelodySynth::render(const std::string& notes, double tempo, int key, std::string& error) {
    std::vector<Note> parsed;
    // Tempo is a divisor below. This also catches a tempo that atof could not read, since that
    // becomes 0.
    if (tempo <= 0) {
        error = "tempo must be positive";
        return {};
    }
    if (!parseNotes(notes, parsed, error)) {
        return {};
    }
    // Seconds per beat: tempo 100 gives 0.6.
    const double beat = 60.0 / tempo;
    std::vector<short> samples;
    for (const auto& note : parsed) {
        int count = static_cast<int>(note.beats * beat * kSampleRate);
        // Middle C times the twelfth root of two for each semitone: semitone 9 in key 0 gives
        // about 440 Hz. The key shifts all notes alike.
        double freq = 261.6256 * std::pow(2.0, (note.semitone + key) / 12.0);
        for (int i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kSampleRate;
            // Time left in the note. It drives the last factor of the envelope, which fades the
            // final 40 ms, just as t drives the 10 ms attack; both ends near zero avoid clicks
            // between notes.
            double left = static_cast<double>(count - i) / kSampleRate;
            // A plucked, music-box like tone: quick attack, slow decay, short release
            // so that repeated notes stay apart.
            double env =
                std::min(1.0, t / 0.01) * (0.35 + 0.65 * std::exp(-t * 3.0)) * std::min(1.0, left / 0.04);
            double phase = 2 * M_PI * freq * t;
            double v =
                note.rest ? 0
                          : env * (std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.15 * std::sin(3 * phase));
            // The three partials weigh 1 + 0.35 + 0.15 = 1.5, so dividing by 1.5 keeps the value
            // within one. The factor 0.55 then limits peaks to about 18,022, well inside the range
            // of a short.
            samples.push_back(static_cast<short>(v * 0.55 / 1.5 * 32767));
        }
    }
    // Half a second of silence closes the song. It also means a successful render is not empty,
    // which lets renderFile take an empty result as failure.
    samples.insert(samples.end(), kSampleRate / 2, 0);
    return samples;
}

bool MelodySynth::writeWav(const std::string& path, const std::vector<short>& samples, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size field leaves out its own first 8 bytes of the 44-byte header, hence 36 plus the
    // data.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kSampleRate);
    // Bytes per second: one channel at two bytes a sample. It has to change together with the
    // channel count and sample width around it.
    put32(out, kSampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (short s : samples) {
        put16(out, static_cast<uint16_t>(s));
    }
    return static_cast<bool>(out);
}

int MelodySynth::renderFile(const std::string& specPath, const std::string& outDir,
                            const std::string& workDir, const std::string& lamePath, std::string& error) {
    std::ifstream in(specPath);
    if (!in) {
        error = specPath + ": cannot be read";
        return -1;
    }
    struct Song {
        std::string file, notes;
        double tempo = 100;
        int key = 0;
    };
    std::vector<Song> songs;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        // Skips blank lines and comments. Since a sharp is also written "#", a line of notes that
        // opens with one needs a bar sign in front.
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        if (first == "song") {
            Song song;
            words >> song.file;
            std::string opt;
            while (words >> opt) {
                // Options may come in any order, and unknown ones are ignored. "song a.mp3
                // tempo=120 key=-3" plays at 120 beats a minute, three semitones lower.
                if (opt.rfind("tempo=", 0) == 0) {
                    song.tempo = std::atof(opt.c_str() + 6);
                } else if (opt.rfind("key=", 0) == 0) {
                    song.key = std::atoi(opt.c_str() + 4);
                }
            }
            songs.push_back(song);
        } else if (songs.empty()) {
            error = specPath + ": notes before the first song line";
            return -1;
        } else {
            // The added space keeps the last note of this line apart from the first of the next.
            songs.back().notes += line + " ";
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(workDir, ec);
    int written = 0;
    for (const auto& song : songs) {
        auto samples = render(song.notes, song.tempo, song.key, error);
        if (samples.empty()) {
            error = specPath + ": " + song.file + ": " + error;
            return -1;
        }
        // Only the file name is kept, so songs from different subfolders share one flat work
        // folder. Equal names do not clash, because each WAV is used up before the next song is
        // rendered.
        std::string wav = workDir + "/" + std::filesystem::path(song.file).filename().string() + ".wav";
        std::string mp3 = outDir + "/" + song.file;
        std::filesystem::create_directories(std::filesystem::path(mp3).parent_path(), ec);
        if (!writeWav(wav, samples, error) || !runLame(lamePath, wav, mp3 + ".part", error)) {
            return -1;
        }
        // Both names lie in the same folder, so the rename replaces an older MP3 in one step.
        std::filesystem::rename(mp3 + ".part", mp3, ec);
        if (ec) {
            error = mp3 + ": " + ec.message();
            return -1;
        }
        std::filesystem::remove(wav, ec);
        ++written;
    }
    return written;
}

}  // namespace content
