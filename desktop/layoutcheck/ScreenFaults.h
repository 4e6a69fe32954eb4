#pragma once

#include <string>
#include <vector>

// What makes the running screen read badly, for the screen tests and for the
// desktop host's play-throughs alike.
namespace screencheck {

// The folder the game's pictures are loaded from, so that a picture is known
// by its resource name (default: none, paths as they are).
void setResourceDir(const std::string& dir);

// Found in the running scene's visible nodes as drawn at an output of
// `widthPixels` (the height follows the design's shape): a label whose drawn
// text is cut by a clipping ancestor (a scroll view across its scrolling
// direction, a clipping node) or by the screen; two labels whose drawn texts
// overlap, unless a picture or colour layer drawn between them covers the
// overlap (a popup over its screen); a label that stands on a panel picture
// of res/images.tsv and leaves the area inside the panel's border. One line
// per fault, naming the texts.
std::vector<std::string> layoutFaults(int widthPixels);

// Texts of the running scene at that width that reach less than 4.5:1
// (3:1 from 36 points up) against what lies under their box, the screen
// drawn without its labels; texts under a popup's shade do not count.
std::vector<std::string> contrastFaults(int widthPixels);

}  // namespace screencheck
