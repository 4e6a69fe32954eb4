/*
 * Plays small generated WAV files through AudioEngine and checks both the playback state and the
 * record of requests it keeps. The fixture writes two valid sounds and a broken one into a
 * temporary resource folder, and destroys the singletons after each test. Each test picks the SDL
 * audio driver before it first asks for the engine: the dummy driver gives a working silent
 * device, an unknown name gives none. Requests must be recorded in either case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

using engine::AudioEngine;
using Kind = engine::AudioEngine::EventKind;

namespace {

// A short 16-bit mono tone as a WAV file.
std::string wavBytes(int samples) {
    // WAV stores its numbers with the low byte first, so the bytes are written out by hand and do
    // not depend on the host's byte order.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    // A square wave of 20 samples up and 20 down. The cast keeps the bit pattern of -8000, which
    // is what signed 16-bit samples need.
    for (int i = 0; i < samples; ++i) data += u16(static_cast<uint16_t>((i % 40 < 20) ? 8000 : -8000));
    // The RIFF size leaves out its own first 8 bytes, hence 36 plus the data: 2205 samples make
    // 4410 data bytes and a size of 4446. The byte rate of 44100 is 22050 samples of 2 bytes.
    return "RIFF" + u32(36 + data.size()) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(dir.path());
        files->addSearchPath("res");
        files->createDirectory(dir.path() + "res/sound");
        ASSERT_TRUE(files->writeStringToFile(wavBytes(2205), dir.path() + "res/sound/onclick.wav"));
        // Five seconds long, against a tenth of a second for onclick.wav, so the music does not
        // run out while its state is being checked.
        ASSERT_TRUE(files->writeStringToFile(wavBytes(22050 * 5), dir.path() + "res/sound/song.wav"));
        ASSERT_TRUE(files->writeStringToFile("not a sound", dir.path() + "res/sound/broken.wav"));
    }
    void TearDown() override {
        // The next test's getInstance then builds a new engine, which picks up the driver that
        // test has set.
        AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    testsupport::TempDir dir;
};

TEST_F(AudioEngineTest, EffectsPlayOnTheDummyDeviceAndAreRecorded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->isDeviceOpen());
    audio->preloadEffect("sound/onclick.wav");
    audio->setEffectsVolume(0.6f);
    EXPECT_GE(audio->playEffect("sound/onclick.wav"), 0);
    EXPECT_GE(audio->playEffect("sound/onclick.wav", false, 1.0f, -0.5f, 0.5f), 0);
    EXPECT_EQ(audio->playEffect("sound/missing.wav"), -1);
    EXPECT_EQ(audio->playEffect("sound/broken.wav"), -1);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.6f);

    // Requests that returned -1 are listed as well, so the list tells what was asked for, not what
    // was heard.
    EXPECT_EQ(audio->playedEffects(), (std::vector<std::string>{"sound/onclick.wav", "sound/onclick.wav",
                                                                "sound/missing.wav", "sound/broken.wav"}));
    auto record = audio->record();
    // One preload, one volume change and four plays, so the plays sit at indexes 2 to 5.
    ASSERT_EQ(record.size(), 6u);
    EXPECT_EQ(record[0].kind, Kind::PreloadEffect);
    EXPECT_EQ(record[2].kind, Kind::PlayEffect);
    EXPECT_FALSE(record[2].loop);
    EXPECT_FLOAT_EQ(record[2].pitch, 1.0f);
    EXPECT_FLOAT_EQ(record[2].gain, 1.0f);
    EXPECT_FLOAT_EQ(record[2].volume, 0.6f);
    EXPECT_FLOAT_EQ(record[3].pan, -0.5f);
    EXPECT_FLOAT_EQ(record[3].gain, 0.5f);
    audio->clearRecord();
    EXPECT_TRUE(audio->record().empty());
}

TEST_F(AudioEngineTest, MusicReplacesStopsKeepingItsDataAndPausesAndResumes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* audio = AudioEngine::getInstance();
    ASSERT_TRUE(audio->isDeviceOpen());
    audio->playBackgroundMusic("sound/onclick.wav");
    audio->playBackgroundMusic("sound/song.wav");
    EXPECT_EQ(audio->currentMusic(), "sound/song.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Stopping keeps the name of the track; only the playing state changes.
    EXPECT_EQ(audio->currentMusic(), "sound/song.wav");
    audio->playBackgroundMusic("sound/song.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    std::vector<Kind> kinds;
    for (auto& e : audio->record()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::PlayMusic, Kind::PlayMusic, Kind::PauseMusic, Kind::ResumeMusic,
                                        Kind::StopMusic, Kind::PlayMusic}));
    EXPECT_EQ(audio->playedMusic(),
              (std::vector<std::string>{"sound/onclick.wav", "sound/song.wav", "sound/song.wav"}));
}

TEST_F(AudioEngineTest, WithoutAnyDeviceEverythingIsStillRecorded) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto* audio = AudioEngine::getInstance();
    EXPECT_FALSE(audio->isDeviceOpen());
    audio->preloadEffect("sound/onclick.wav");
    audio->setEffectsVolume(0.6f);
    EXPECT_EQ(audio->playEffect("sound/onclick.wav"), -1);
    audio->playBackgroundMusic("sound/song.wav");
    audio->pauseBackgroundMusic();
    audio->resumeBackgroundMusic();
    audio->stopBackgroundMusic();
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->playedEffects(), std::vector<std::string>{"sound/onclick.wav"});
    EXPECT_EQ(audio->playedMusic(), std::vector<std::string>{"sound/song.wav"});
    // Eight calls were made since the device check but seven entries are expected, so not every
    // call leaves one.
    EXPECT_EQ(audio->record().size(), 7u);
}

}  // namespace
