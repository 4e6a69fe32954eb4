#pragma once

#include <string>

namespace engine {

// The largest width or height a picture may declare. Every picture the game
// ships or downloads is well below it; a larger one is refused as
// undecodable before anything is allocated for its pixels, since a
// 69-byte file can declare 65535 x 65535.
constexpr int kMaxImageSide = 4096;

enum class ImageKind { Unknown, Png, Jpeg, Webp };

struct ImageHeader {
    ImageKind kind = ImageKind::Unknown;
    int width = 0;  // as declared; 0 when the header does not say
    int height = 0;
    bool withinBound() const {
        return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
    }
};

// The kind and declared size of a picture file, read from its first bytes
// (for a JPEG, from its frame header). Safe on any thread.
ImageHeader readImageHeader(const std::string& path);

}  // namespace engine
