#pragma once

#include <chrono>

namespace engine {

// How much picture work (stretched copies, text rasters) a frame may do.
// A renderer that holds frames gives each frame a few milliseconds of it;
// past them the frame is not shown (the last one shows again) and what is
// left is made in the next frames. Otherwise work always goes ahead.
// Each renderer has one (Renderer::getFrameBudget()). Main thread only.
class FrameBudget {
public:
    // Whether frames may be held: only then is the work bounded.
    void setHolding(bool hold) { holding_ = hold; }
    bool isHolding() const { return holding_; }

    // A new frame is drawn.
    void startFrame();
    // When the frame began (before its timers, touches and new screens): a
    // frame that is late already starts no picture work, unless the frame
    // before it made none either, so that every second frame gets somewhere.
    void setFrameStart(std::chrono::steady_clock::time_point start);

    // Asked before work starts, told when it is through. `estimateMs`: what
    // the work is expected to take, when known; work that would overrun the
    // frame's share waits for the next frame (unless it is the frame's first,
    // so that every frame gets somewhere).
    bool begin(double estimateMs = 0);
    void end();
    // Between two steps of one piece of work: whether the frame has time left.
    bool hasTime() const;

    // Work stopped part way, or a picture was not there yet: the frame is not shown.
    void leaveFrameUnready() { unready_ = true; }
    bool isFrameUnready() const { return unready_; }

private:
    bool isLate(double estimateMs) const;

    bool holding_ = false;
    bool unready_ = false;       // this frame left pictures unmade
    double preparedMs_ = 0;      // spent making pictures in this frame
    double preparingSince_ = 0;  // steady clock, ms
    double frameBeganMs_ = 0;    // steady clock; 0: not told
    bool preparedThisFrame_ = false;
    bool preparedLastFrame_ = false;
};

}  // namespace engine
