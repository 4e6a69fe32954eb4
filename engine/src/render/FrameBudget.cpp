#include "engine/render/FrameBudget.h"

namespace engine {
namespace {

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Leaves room in a 60 Hz frame for the frame's own drawing.
constexpr double kPrepareBudgetMs = 6;
// Past this point of a frame no picture work starts.
constexpr double kFrameShareMs = 10;

}  // namespace

void FrameBudget::startFrame() {
    unready_ = false;
    preparedMs_ = 0;
    preparedLastFrame_ = preparedThisFrame_;
    preparedThisFrame_ = false;
}

void FrameBudget::setFrameStart(std::chrono::steady_clock::time_point start) {
    frameBeganMs_ = std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
}

bool FrameBudget::isLate(double estimateMs) const {
    if (frameBeganMs_ <= 0) return false;
    if (!preparedThisFrame_ && !preparedLastFrame_) return false;  // never two frames without progress
    return nowMs() + estimateMs - frameBeganMs_ > kFrameShareMs;
}

bool FrameBudget::begin(double estimateMs) {
    if (!holding_) return true;
    if (preparedMs_ >= kPrepareBudgetMs || (preparedMs_ > 0 && preparedMs_ + estimateMs > kPrepareBudgetMs) ||
        isLate(estimateMs)) {
        unready_ = true;
        return false;
    }
    preparingSince_ = nowMs();
    preparedThisFrame_ = true;
    return true;
}

bool FrameBudget::hasTime() const {
    return !holding_ || (preparedMs_ + (nowMs() - preparingSince_) < kPrepareBudgetMs && !isLate(0));
}

void FrameBudget::end() {
    if (holding_) preparedMs_ += nowMs() - preparingSince_;
}

}  // namespace engine
