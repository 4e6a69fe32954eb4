#pragma once

#include <string>
#include <vector>

// One line of res/images.tsv.
struct ImageSpec {
    std::string name;  // path relative to the resource folder
    int width = 0;
    int height = 0;
    std::string style;
    std::string colour;
    std::string label;
    std::string group;  // images of one group swap in place and share a size
    std::string comment;
};

class Manifest {
public:
    // Reads the tab-separated manifest (first line is the header). On failure
    // returns false and says why in `error`.
    static bool load(const std::string& path, std::vector<ImageSpec>* out, std::string* error);
};
