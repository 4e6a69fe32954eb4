#pragma once

#include <string>

namespace devserver {

// A placeholder head image for players and friends: a PNG whose colours follow
// from the id, so every head looks different and the same head stays the same.
class HeadImage {
public:
    static constexpr int kSize = 96;
    static std::string png(const std::string& id);
    // Ids are used in URLs and file names: letters, digits, "_" and "-" only.
    static bool validId(const std::string& id);
};

}  // namespace devserver
