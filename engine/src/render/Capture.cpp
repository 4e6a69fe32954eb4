/*
 * Draws a node or the running scene into an offscreen renderer and saves the picture to a file.
 * The two node captures share drawNodeOffscreen() and differ in the file format, while snapshot()
 * draws the whole scene at frame size. Each renderer lives for one call, and the result is false
 * when none can be made or saving fails.
 */
#include "engine/render/Capture.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

std::unique_ptr<Renderer> drawNodeOffscreen(Node* node, float scale) {
    // Written as !(scale > 0) so that NaN is refused along with zero and negative values.
    if (!node || !(scale > 0)) return nullptr;
    const Size size = node->getContentSize();
    // Pixels per point of an image, not of the window: the picture is the same on every screen.
    float density = Director::getInstance()->getContentScaleFactor();
    if (!(density > 0)) density = 1;
    // Rounded, not cut: 25 points at scale 1.5 and density 1 make 37.5 and give 38 pixels, where a
    // plain cast would give 37.
    const int w = static_cast<int>(std::lround(size.width * scale * density));
    const int h = static_cast<int>(std::lround(size.height * scale * density));
    auto renderer = Renderer::createOffscreen(w, h);
    if (!renderer) {
        logWarn("cannot capture a node of %gx%g points", size.width, size.height);
        return nullptr;
    }
    // The view is set in points while the buffer is in pixels, so scale and density change the
    // resolution and not the node's layout.
    renderer->setViewSize(size);
    renderer->clear(Color4B(0, 0, 0, 0));
    // Undo the node's own placement so that its content rectangle is the picture.
    renderer->renderNode(node, node->getNodeToParentTransform().inverse());
    renderer->present();
    return renderer;
}

}  // namespace

bool captureNodeToJPEG(Node* node, const std::string& path, int quality, float scale) {
    auto renderer = drawNodeOffscreen(node, scale);
    return renderer && renderer->saveJPEG(path, quality);
}

bool captureNodeToPNG(Node* node, const std::string& path, float scale) {
    auto renderer = drawNodeOffscreen(node, scale);
    return renderer && renderer->savePNG(path);
}

bool snapshot(const std::string& path) {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    const Size frame = director->getFrameSize();
    auto renderer = Renderer::createOffscreen(static_cast<int>(std::lround(frame.width)),
                                              static_cast<int>(std::lround(frame.height)));
    if (!renderer) return false;
    renderer->render(scene);
    return renderer->savePNG(path);
}

}  // namespace engine
