#include "engine/render/GLView.h"

namespace engine {
namespace {

// Set and read on the main thread, before and while views are made.
std::optional<GLContextAttrs>& chosen() {
    static std::optional<GLContextAttrs> attrs;
    return attrs;
}

}  // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) {
    chosen() = attrs;
}

std::optional<GLContextAttrs> GLView::getGLContextAttrs() {
    return chosen();
}

void GLView::resetGLContextAttrs() {
    chosen().reset();
}

}  // namespace engine
