#pragma once

#include <string>

namespace engine {

class Node;

// Draws the node and its children offscreen, its content rectangle filling
// the picture at the screen's pixel density (the director's frame size over
// the design size), and saves it as an RGB JPEG, replacing the file
// atomically. False when nothing could be drawn or written.
bool captureNodeToJPEG(Node* node, const std::string& path, int quality = 90);
// The same as a PNG with alpha.
bool captureNodeToPNG(Node* node, const std::string& path);

// Draws the running scene offscreen at the director's frame size and saves a
// PNG (for people and tools to look at; tests never compare whole pictures).
bool snapshot(const std::string& path);

}  // namespace engine
