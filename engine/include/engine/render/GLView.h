#pragma once

#include <optional>

namespace engine {

// The pixel format and buffers a GL-backed view asks for (bits per
// channel and buffer; 0 asks for none).
struct GLContextAttrs {
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int multisamplingCount = 0;  // samples per pixel; 0: no multisampling
};

// The attributes every view is created with. The application chooses them
// (Application::initGLContextAttrs) before the host creates its view; a host
// that draws without GL, such as the software renderer, needs none.
class GLView {
public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    // None until the application chose: the platform's defaults then.
    static std::optional<GLContextAttrs> getGLContextAttrs();
    static void resetGLContextAttrs();
};

}  // namespace engine
