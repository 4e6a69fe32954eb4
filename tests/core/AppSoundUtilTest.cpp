/*
 * Drives AppSoundUtil and reads back what the audio engine recorded: the kind of each event, its
 * file and its playing values. The last test needs real loaded data, so it makes the engine open a
 * silent device instead. The audio engine and the user defaults are shared instances; TearDown
 * destroys both, so no test sees the events or the sound switch of an earlier one.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/AppSoundUtil.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using Kind = engine::AudioEngine::EventKind;

namespace {

class AppSoundUtilTest : public ::testing::Test {
protected:
    // Points the writable path at the fixture's own temporary directory before a test first
    // touches the user defaults.
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(dir.path()); }
    void TearDown() override {
        AudioEngine::destroyInstance();
        engine::UserDefault::destroyInstance();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    testsupport::TempDir dir;
};

TEST_F(AppSoundUtilTest, PreloadsTheFiveEffectsInOrderThenSetsTheVolume) {
    AppSoundUtil::preloadSound();
    auto record = audio()->record();
    // Five preloads and one volume change. It is an ASSERT because the lines below index the
    // record up to 5.
    ASSERT_EQ(record.size(), 6u);
    const char* files[] = {"sound/gradeup.mp3", "sound/pass.mp3", "sound/coin.mp3", "sound/onError.mp3",
                           "sound/onclick.mp3"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(record[i].kind, Kind::PreloadEffect);
        EXPECT_EQ(record[i].file, files[i]);
    }
    EXPECT_EQ(record[5].kind, Kind::EffectsVolume);
    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 0.6f);
}

TEST_F(AppSoundUtilTest, PlaysEffectsByNumberOnceAtUnitPitchAndGain) {
    AppSoundUtil::preloadSound();
    // Drops the preload and volume events, so the loop over the record below sees only the plays.
    audio()->clearRecord();
    // Nine numbers are tried and exactly five effects are expected, so a number with no effect
    // must do nothing instead of falling back to some other sound.
    for (int n = -1; n <= 7; ++n) AppSoundUtil::playSound(n);
    EXPECT_EQ(audio()->playedEffects(),
              (std::vector<std::string>{"sound/gradeup.mp3", "sound/pass.mp3", "sound/coin.mp3",
                                        "sound/onError.mp3", "sound/onclick.mp3"}));
    for (const auto& e : audio()->record()) {
        SCOPED_TRACE(e.file);
        EXPECT_FALSE(e.loop);
        EXPECT_FLOAT_EQ(e.pitch, 1.0f);
        EXPECT_FLOAT_EQ(e.pan, 0.0f);
        EXPECT_FLOAT_EQ(e.gain, 1.0f);
        // The 0.6 is the overall effects volume set by preloadSound. The gain of the single effect
        // stays at 1.
        EXPECT_FLOAT_EQ(e.volume, 0.6f);
    }
}

TEST_F(AppSoundUtilTest, SoundSwitchSilencesEffectsButNotMusic) {
    // Set with no preload or restart after it, so the switch must be looked up when an effect is
    // played. Music does not follow this switch.
    engine::UserDefault::getInstance()->setBoolForKey("openSound", false);
    AppSoundUtil::playSound(5);
    AppSoundUtil::playMusicWithPath("/tmp/qoz/song.mp3");
    EXPECT_TRUE(audio()->playedEffects().empty());
    EXPECT_EQ(audio()->playedMusic(), std::vector<std::string>{"/tmp/qoz/song.mp3"});
    // A song is played once, not in a loop.
    EXPECT_FALSE(audio()->record().back().loop);
}

TEST_F(AppSoundUtilTest, PauseAndResumeLeaveTheSongAloneAndStopKeepsIt) {
    // A stop with nothing playing still reaches the engine and is recorded. Pause and resume leave
    // no event, so the record goes straight from the play to the second stop.
    AppSoundUtil::stopMusic();
    AppSoundUtil::playMusicWithPath("qoz/1/a.mp3");
    AppSoundUtil::pauseMusic();
    AppSoundUtil::resumeMusic();
    AppSoundUtil::stopMusic();
    std::vector<Kind> kinds;
    for (const auto& e : audio()->record()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::StopMusic, Kind::PlayMusic, Kind::StopMusic}));
}

TEST_F(AppSoundUtilTest, StopKeepsTheSongsDataLoadedForTheNextPlay) {
    // A device that plays into nothing, so the song's data really loads.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // SDL picks its audio driver when audio is opened, so the variable has to be set first and any
    // existing engine dropped. The next audio() call then builds a new one on the dummy driver.
    AudioEngine::destroyInstance();
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(ZQFZ_RES_DIR);
    ASSERT_TRUE(audio()->isDeviceOpen());
    AppSoundUtil::playMusicWithPath("sound/pass.mp3");
    // A copy taken before the stop, to compare with the path afterwards.
    const std::string loaded = audio()->loadedMusicPath();
    ASSERT_NE(loaded, "");
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    AppSoundUtil::stopMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    // Stopping ends playback but keeps both the loaded data and the name of the current song.
    EXPECT_EQ(audio()->loadedMusicPath(), loaded);
    EXPECT_EQ(audio()->currentMusic(), "sound/pass.mp3");
}

}  // namespace
