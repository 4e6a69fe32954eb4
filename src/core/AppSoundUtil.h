#pragma once

#include <string>

// The game's five effects by number (1 grade up, 2 level complete, 3 coin,
// 4 wrong answer, 5 button click) and the quiz's background song.
class AppSoundUtil {
public:
    static void preloadSound();
    // Silent when the sound switch is off or the number is not 1 to 5.
    static void playSound(int number);

    static void playMusicWithPath(std::string path);
    // Keeps the song's data loaded.
    static void stopMusic();
    // Advertising videos call these; the song plays on underneath.
    static void pauseMusic() {}
    static void resumeMusic() {}
};
