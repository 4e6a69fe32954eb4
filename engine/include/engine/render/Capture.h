#pragma once

#include <string>

namespace engine {

class Node;

// Draws the node and its children offscreen, its content rectangle filling
// the picture, and saves it as an RGB JPEG, replacing the file atomically.
// The picture has round(content size x scale x content scale factor)
// pixels, like an image of that many points, whatever the window's size.
// False when nothing could be drawn or written.
bool captureNodeToJPEG(Node* node, const std::string& path, int quality = 90, float scale = 1.0f);
// The same as a PNG with alpha.
bool captureNodeToPNG(Node* node, const std::string& path, float scale = 1.0f);

// Draws the running scene offscreen at the director's frame size and saves a
// PNG (for people and tools to look at; tests never compare whole pictures).
bool snapshot(const std::string& path);

}  // namespace engine
