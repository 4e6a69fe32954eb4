/*
 * Turns a relative path into a real file below the media root and names its content type.
 * resolve() first tests the text of the path, then asks the file system, and sets fullPath only
 * when it returns Found.
 */
#include "MediaStore.h"

#include <cctype>
#include <filesystem>

namespace devserver {

namespace fs = std::filesystem;

bool MediaStore::safeRelativePath(const std::string& relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\\') != std::string::npos || relative.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (true) {
        size_t end = relative.find('/', start);
        std::string segment =
            relative.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty segment also covers doubled and trailing slashes: "a//b" and "a/" are both
        // refused.
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

MediaStore::Lookup MediaStore::resolve(const std::string& relative, std::string& fullPath) const {
    if (!safeRelativePath(relative)) return Lookup::Refused;
    std::error_code ec;
    fs::path root = fs::canonical(root_, ec);
    if (ec) return Lookup::Missing;
    fs::path candidate = root / relative;
    if (!fs::is_regular_file(candidate, ec)) return Lookup::Missing;
    // Resolves symbolic links, so the prefix test below sees where the file really lies.
    fs::path real = fs::canonical(candidate, ec);
    if (ec) return Lookup::Missing;
    // The slash keeps a sibling out: with root "/srv/media", the path "/srv/media-old/x" must not
    // count as a match.
    std::string rootText = root.string() + "/";
    if (real.string().compare(0, rootText.size(), rootText) != 0) return Lookup::Refused;
    fullPath = real.string();
    return Lookup::Found;
}

std::string MediaStore::contentType(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".mp3") return "audio/mpeg";
    if (ext == ".json") return "application/json";
    return "application/octet-stream";
}

}  // namespace devserver
