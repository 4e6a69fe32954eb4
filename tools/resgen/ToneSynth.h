#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's five sound effects, synthesised: mono 16-bit samples at 44.1 kHz.
class ToneSynth {
public:
    static constexpr int kSampleRate = 44100;

    // Names: "gradeup", "pass", "coin", "onError", "onclick". Empty for others.
    static std::vector<int16_t> effect(const std::string& name);
    static const std::vector<std::string>& effectNames();
    static bool writeWav(const std::string& path, const std::vector<int16_t>& samples);
};
