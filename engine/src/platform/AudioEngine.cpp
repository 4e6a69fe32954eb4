/*
 * Plays effects and music through SDL_mixer and keeps a list of what was asked of it. Play,
 * preload, volume and music calls add an event before they touch the mixer, so the list fills up
 * even on a machine with no sound device. deviceOpen_ is settled once in the constructor and gates
 * the mixer calls after it. Effects are decoded once and cached by full path until the engine is
 * destroyed, while only one music track is held at a time. recordMutex_ guards the event list
 * alone, not the caches or the volume.
 */
#include "engine/platform/AudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

AudioEngine* g_instance = nullptr;

// NaN becomes 0, so lround in mixVolume never receives it.
float clamp01(float v) {
    return std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v));
}

// Maps 0..1 to the mixer's 0..MIX_MAX_VOLUME, which is 128: 0.5 gives 64, and a product above 1
// stays at 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME));
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!g_instance) g_instance = new AudioEngine();
    return g_instance;
}

void AudioEngine::destroyInstance() {
    delete g_instance;
    g_instance = nullptr;
}

AudioEngine::AudioEngine() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("no audio: %s", SDL_GetError());
        return;
    }
    sdlAudioStarted_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A buffer of 1024 frames at 44100 Hz adds about 23 ms of delay.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarn("no audio device: %s", Mix_GetError());
        return;
    }
    deviceOpen_ = true;
    // At most 16 effects sound at once; with all channels busy Mix_PlayChannel returns -1 and
    // playEffect passes that on.
    Mix_AllocateChannels(16);
}

// Order matters: playback stops before the chunks and music it reads are freed, and they are freed
// before the device closes. With no device chunks_ and music_ are still empty, since loading needs
// deviceOpen_. sdlAudioStarted_ is separate because SDL audio may have started although opening
// the device failed.
AudioEngine::~AudioEngine() {
    if (deviceOpen_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    if (music_) Mix_FreeMusic(music_);
    if (deviceOpen_) Mix_CloseAudio();
    if (sdlAudioStarted_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// Stamps the event with the current effects volume, so callers must change effectsVolume_ before
// they call this.
void AudioEngine::note(Event event) {
    event.volume = effectsVolume_;
    std::lock_guard<std::mutex> lock(recordMutex_);
    record_.push_back(std::move(event));
}

// Returns a chunk owned by the cache, which callers must not free, or null with no device, no such
// file or a failed load. Failures are not cached, so the next call tries the file again.
Mix_Chunk* AudioEngine::chunkFor(const std::string& file) {
    if (!deviceOpen_) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        logWarn("sound %s not found", file.c_str());
        return nullptr;
    }
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logWarn("sound %s cannot be loaded: %s", file.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

void AudioEngine::preloadEffect(const std::string& file) {
    Event e{EventKind::PreloadEffect, file};
    note(e);
    chunkFor(file);
}

// Returns the mixer channel, or -1 if nothing plays. The event is recorded first, so a missing
// sound still shows up in playedEffects.
int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    Event e{EventKind::PlayEffect, file};
    e.loop = loop;
    e.pitch = pitch;
    e.pan = pan;
    e.gain = gain;
    note(e);
    Mix_Chunk* chunk = chunkFor(file);
    if (!chunk) return -1;
    // SDL_mixer has no pitch shift; the game only ever plays at 1.0.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return -1;
    Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
    // Pan runs from -1 (left) to 1 (right) and only lowers the far side. Pan 0.5 gives left 128
    // and right 255; pan 0 leaves both at 255.
    float p = std::isnan(pan) ? 0.0f : std::min(1.0f, std::max(-1.0f, pan));
    auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - p)));
    auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return channel;
}

// Adds no event to the record.
void AudioEngine::stopAllEffects() {
    if (deviceOpen_) Mix_HaltChannel(-1);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clamp01(volume);
    note(Event{EventKind::EffectsVolume, ""});
    if (deviceOpen_) Mix_Volume(-1, mixVolume(effectsVolume_));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Event e{EventKind::PlayMusic, file};
    e.loop = loop;
    note(e);
    // Kept even when nothing can play, so later stop, pause and resume events carry this name.
    musicFile_ = file;
    if (!deviceOpen_) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        logWarn("music %s not found", file.c_str());
        return;
    }
    // The same track is restarted without being loaded again. A failed load leaves musicPath_
    // empty and music_ null, so the next request tries again.
    if (!music_ || path != musicPath_) {
        Mix_HaltMusic();
        if (music_) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = music_ ? path : "";
        if (!music_) {
            logWarn("music %s cannot be loaded: %s", file.c_str(), Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        logWarn("music %s cannot play: %s", file.c_str(), Mix_GetError());
}

void AudioEngine::stopBackgroundMusic() {
    note(Event{EventKind::StopMusic, musicFile_});
    if (deviceOpen_) Mix_HaltMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    note(Event{EventKind::PauseMusic, musicFile_});
    if (deviceOpen_) Mix_PauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    note(Event{EventKind::ResumeMusic, musicFile_});
    if (deviceOpen_) Mix_ResumeMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also reports paused music as playing, hence the second check.
    return deviceOpen_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// Returns a copy, so callers can walk it without the lock while other events arrive.
std::vector<AudioEngine::Event> AudioEngine::record() const {
    std::lock_guard<std::mutex> lock(recordMutex_);
    return record_;
}

std::vector<std::string> AudioEngine::playedEffects() const {
    std::vector<std::string> out;
    for (auto& e : record()) {
        if (e.kind == EventKind::PlayEffect) out.push_back(e.file);
    }
    return out;
}

std::vector<std::string> AudioEngine::playedMusic() const {
    std::vector<std::string> out;
    for (auto& e : record()) {
        if (e.kind == EventKind::PlayMusic) out.push_back(e.file);
    }
    return out;
}

void AudioEngine::clearRecord() {
    std::lock_guard<std::mutex> lock(recordMutex_);
    record_.clear();
}

}  // namespace engine
