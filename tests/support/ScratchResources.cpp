/*
 * Points the engine's file lookup at a temporary folder for the object's lifetime. Both ends drop
 * the image cache, so pictures cached by one test do not reach the next.
 */
#include "support/ScratchResources.h"

#include <sys/stat.h>

#include "engine/platform/FileUtils.h"
#include "engine/render/ImageCache.h"
#include "support/Pixels.h"

namespace testsupport {

ScratchResources::ScratchResources() {
    engine::ImageCache::destroyInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(dir_.path());
    files->setWritablePath(dir_.path());
}

ScratchResources::~ScratchResources() {
    engine::ImageCache::destroyInstance();
    engine::FileUtils::destroyInstance();
}

std::string ScratchResources::image(const std::string& name, int w, int h, const engine::Color4B& color) {
    const std::string path = dir_.path() + name;
    const size_t slash = name.rfind('/');
    // "signin/a.png" needs the folder "signin" first; a name without a slash goes straight into
    // the root.
    if (slash != std::string::npos)
        engine::FileUtils::getInstance()->createDirectory(dir_.path() + name.substr(0, slash));
    writeSolidImage(path, w, h, color);
    return path;
}

}  // namespace testsupport
