/*
 * Plays short effects and a background song through the engine's audio object. One table serves
 * both preloading and playing, so an effect's number is its place in that table, counted from 1.
 */
#include "core/AppSoundUtil.h"

#include "core/PubUserDefaultUtil.h"
#include "engine/platform/AudioEngine.h"

namespace {

const char* const kEffects[] = {
    "sound/gradeup.mp3", "sound/pass.mp3", "sound/coin.mp3", "sound/onError.mp3", "sound/onclick.mp3",
};
// Follows the table's length, so an entry added at its end widens the range playSound accepts.
constexpr int kEffectCount = sizeof(kEffects) / sizeof(kEffects[0]);
constexpr float kEffectsVolume = 0.6f;

engine::AudioEngine* audio() {
    return engine::AudioEngine::getInstance();
}

}  // namespace

void AppSoundUtil::preloadSound() {
    for (const char* file : kEffects) audio()->preloadEffect(file);
    audio()->setEffectsVolume(kEffectsVolume);
}

void AppSoundUtil::playSound(int number) {
    if (!PubUserDefaultUtil::isOpenSound()) return;
    if (number < 1 || number > kEffectCount) return;
    // Number 1 is element 0 and number 5 is element 4.
    audio()->playEffect(kEffects[number - 1], false, 1.0f, 0.0f, 1.0f);
}

void AppSoundUtil::playMusicWithPath(std::string path) {
    audio()->playBackgroundMusic(path, false);
}

void AppSoundUtil::stopMusic() {
    audio()->stopBackgroundMusic();
}
