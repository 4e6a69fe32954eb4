#pragma once

#include <string>
#include <utility>

namespace devserver {

// Files of the picture store, looked up by their path relative to the media folder.
class MediaStore {
public:
    explicit MediaStore(std::string root) : root_(std::move(root)) {}

    enum class Lookup { Found, Missing, Refused };
    // Refuses paths that could leave the media folder: "..", ".", empty or
    // absolute segments, backslashes, NULs, and symbolic links that point out.
    Lookup resolve(const std::string& relative, std::string& fullPath) const;

    static bool safeRelativePath(const std::string& relative);
    static std::string contentType(const std::string& path);

private:
    std::string root_;
};

}  // namespace devserver
