#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MelodySynth.h"

using content::MelodySynth;

namespace {

std::vector<short> tune(const std::string& notes, int key = 0) {
    std::string error;
    auto samples = MelodySynth::render(notes, 120, key, error);
    EXPECT_FALSE(samples.empty()) << notes << ": " << error;
    return samples;
}

}  // namespace

// An accidental moves the note by a semitone, exactly as a key one semitone
// away would, and it keeps the octave marks and lengths that follow it.
TEST(MelodySynth, AccidentalsMoveANoteBySemitones) {
    EXPECT_EQ(tune("#1"), tune("1", 1));
    EXPECT_EQ(tune("b1"), tune("7,"));
    EXPECT_EQ(tune("#4"), tune("b5"));
    EXPECT_EQ(tune("#5'_ 3"), tune("b6'_ 3"));
    EXPECT_NE(tune("#5'_"), tune("5'_"));
}

TEST(MelodySynth, UnreadableAccidentalsAreRefused) {
    for (const char* notes : {"#", "#0", "#x", "1#"}) {
        std::string error;
        EXPECT_TRUE(MelodySynth::render(notes, 120, 0, error).empty()) << notes;
        EXPECT_NE(error.find("cannot read note"), std::string::npos) << notes << ": " << error;
    }
}
