#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Sound effects and one background music track on SDL_mixer. Without an
// audio device (or in tests on the dummy driver) every call still works and
// is noted in a record that tests read.
class AudioEngine {
public:
    enum class EventKind {
        PreloadEffect,
        PlayEffect,
        EffectsVolume,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic
    };
    struct Event {
        EventKind kind;
        std::string file;  // as the caller named it
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        float volume = 1.0f;  // the effects volume at the time
    };

    // Opens the device at the first call; failing to open only logs.
    static AudioEngine* getInstance();
    static void destroyInstance();

    bool isDeviceOpen() const { return deviceOpen_; }

    void preloadEffect(const std::string& file);
    // Returns a channel number, or -1 when nothing could be played.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopAllEffects();
    // 0 to 1; applies to effects played from now on and those playing.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    // Replaces what was playing; the same file again reuses its loaded data.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // Keeps the music's data loaded.
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    const std::string& currentMusic() const { return musicFile_; }
    // The full path of the music whose data is loaded; "" when none is.
    const std::string& loadedMusicPath() const { return musicPath_; }

    std::vector<Event> record() const;
    std::vector<std::string> playedEffects() const;
    std::vector<std::string> playedMusic() const;
    void clearRecord();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

private:
    AudioEngine();
    ~AudioEngine();
    void note(Event event);
    Mix_Chunk* chunkFor(const std::string& file);

    bool sdlAudioStarted_ = false;
    bool deviceOpen_ = false;
    float effectsVolume_ = 1.0f;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    std::string musicPath_;

    mutable std::mutex recordMutex_;
    std::vector<Event> record_;
};

}  // namespace engine
