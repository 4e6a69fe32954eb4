#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace testsupport {

// What makes a screen read badly, found in the running scene's visible
// nodes as drawn at an output of `widthPixels` (the height follows the
// design's shape): a label whose drawn text is cut by a clipping ancestor
// (a scroll view across its scrolling direction, a clipping node) or by the
// screen; two labels whose drawn texts overlap, unless a picture or colour
// layer drawn between them covers the overlap (a popup over its screen); a
// label that stands on a panel picture of res/images.tsv and leaves the
// area inside the panel's border. One line per fault, naming the texts.
std::vector<std::string> layoutFaults(int widthPixels);

// The same at the two phone densities the game is looked at in, 540 and
// 1080 pixels wide, without repeats.
std::vector<std::string> layoutFaults();

// Texts of the running scene at that width that reach less than 4.5:1
// (3:1 from 36 points up) against what lies under their box, the screen
// drawn without its labels; texts under a popup's shade do not count.
// Not part of layoutFaults(): many screens' colours still fall short.
std::vector<std::string> contrastFaults(int widthPixels);

// Fails the running test for each fault, saying which picture it was in.
void expectCleanLayout(const std::string& where);

}  // namespace testsupport
