#pragma once

#include <string>

struct SDL_Surface;

namespace engine {

// Decodes a PNG file straight into a new ARGB8888 surface (straight alpha),
// with no conversion pass; null when the file is not a whole, valid PNG.
// Safe on any thread.
SDL_Surface* decodePngFile(const std::string& path);

}  // namespace engine
