#pragma once

#include <string>

namespace engine {

// A node that can show an animation frame (an image file). Animate talks to
// its target through this.
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void setAnimationFrame(const std::string& file) = 0;
};

}  // namespace engine
