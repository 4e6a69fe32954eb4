/*
 * Holds an ordered list of image file names and one delay shared by them all. The duration is
 * computed from both on each call, so it follows later changes to either.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// Frames from separate image files, each shown for the same time.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<std::string>& files, float delayPerUnit);

    void addSpriteFrameWithFile(const std::string& file) { frames_.push_back(file); }
    const std::vector<std::string>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // Four files at 0.25 s give 1 s; an empty list gives 0.
    float getDuration() const { return delayPerUnit_ * static_cast<float>(frames_.size()); }

    bool init() { return true; }

protected:
    Animation() = default;

private:
    std::vector<std::string> frames_;
    float delayPerUnit_ = 0;
};

}  // namespace engine
