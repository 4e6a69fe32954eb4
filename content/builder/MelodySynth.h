#pragma once

#include <string>
#include <vector>

namespace content {

// Turns tunes written in numbered notation into MP3 files: the tones are
// synthesised into a WAV file, which the lame encoder turns into MP3.
//
//   song <relative file> tempo=<beats per minute> key=<semitones above C>
//   <notes...>            (any number of lines, up to the next song line)
//
// A note is a degree 1-7 (0 a rest), raised an octave by each "'" and lowered
// by each ","; a "#" before it sharpens it a semitone and a "b" flattens it.
// Each "_" halves it, a "." makes it half as long again, and a separate "-"
// holds the note before for one more beat. "|" marks bars.
class MelodySynth {
public:
    static constexpr int kSampleRate = 22050;

    // Samples of one tune, or empty with a reason when the notes cannot be read.
    static std::vector<short> render(const std::string& notes, double tempo, int key, std::string& error);
    static bool writeWav(const std::string& path, const std::vector<short>& samples, std::string& error);

    // Renders every song of the file under outDir with the encoder at lamePath,
    // using workDir for the WAV files; returns how many, or -1 on an error.
    static int renderFile(const std::string& specPath, const std::string& outDir, const std::string& workDir,
                          const std::string& lamePath, std::string& error);
};

}  // namespace content
