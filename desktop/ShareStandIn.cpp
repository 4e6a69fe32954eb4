/*
 * Checks the picture it is given and copies its bytes unchanged into the shared folder under a
 * numbered name. The object must outlive its bridge registration, because the callback holds this.
 * That callback drops the returned path; only direct callers see it.
 */
#include "ShareStandIn.h"

#include <SDL_image.h>

#include <vector>

#include "core/HostActivityBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HostBridge.h"

namespace {

const char* const kMethod = "shareTo";

bool isDecodableJpeg(const std::vector<char>& bytes) {
    // The size test guards the two reads, and the casts are needed because a signed char holding
    // 0xFF would compare as -1.
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8)
        return false;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* picture = in ? IMG_LoadJPG_RW(in) : nullptr;
    // The JPEG loader leaves the stream open, so it is closed here whether or not decoding worked.
    if (in) SDL_RWclose(in);
    if (!picture) return false;
    const bool ok = picture->w > 0 && picture->h > 0;
    SDL_FreeSurface(picture);
    return ok;
}

}  // namespace

ShareStandIn::ShareStandIn() {
    engine::HostBridge::registerVoidWithStringBool(
        HostActivityBridge::kClassName, kMethod,
        [this](const std::string& path, bool timeline) { share(path, timeline); });
}

ShareStandIn::~ShareStandIn() {
    engine::HostBridge::unregisterMethod(HostActivityBridge::kClassName, kMethod,
                                         engine::HostBridge::kVoidWithStringBool);
}

std::string ShareStandIn::share(const std::string& path, bool timeline) {
    const char* target = timeline ? "timeline" : "chat";
    auto* files = engine::FileUtils::getInstance();
    std::vector<char> bytes;
    // The order matters: readFile must fill bytes before the decoder sees them.
    if (path.empty() || !files->isFileExist(path) || !files->readFile(path, bytes) ||
        !isDecodableJpeg(bytes)) {
        engine::logWarn("share to %s failed: %s is not a picture to share", target, path.c_str());
        return "";
    }
    const std::string folder = files->getWritablePath() + kFolder;
    files->createDirectory(folder);
    // A second share, to the timeline, becomes share-2-timeline.jpg. A failed write still uses up
    // its number.
    const std::string copy = folder + "share-" + std::to_string(++count_) + "-" + target + ".jpg";
    if (!files->writeBytesToFile(bytes.data(), bytes.size(), copy)) {
        engine::logWarn("share to %s failed: could not write %s", target, copy.c_str());
        return "";
    }
    engine::log("shared to %s: %s", target, copy.c_str());
    return copy;
}
