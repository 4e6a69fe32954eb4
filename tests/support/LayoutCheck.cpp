#include "support/LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace testsupport {
namespace {

void useTheBuiltResources() {
    static const bool once = [] {
        screencheck::setResourceDir(ZQFZ_RES_DIR);
        return true;
    }();
    (void)once;
}

}  // namespace

std::vector<std::string> layoutFaults(int widthPixels) {
    useTheBuiltResources();
    return screencheck::layoutFaults(widthPixels);
}

std::vector<std::string> contrastFaults(int widthPixels) {
    useTheBuiltResources();
    return screencheck::contrastFaults(widthPixels);
}

std::vector<std::string> layoutFaults() {
    std::vector<std::string> all;
    for (int width : {540, 1080}) {
        for (const std::string& fault : layoutFaults(width)) {
            const std::string line = fault + " (" + std::to_string(width) + " px)";
            if (std::find(all.begin(), all.end(), line) == all.end()) all.push_back(line);
        }
    }
    return all;
}

void expectCleanLayout(const std::string& where) {
    for (const std::string& fault : layoutFaults()) ADD_FAILURE() << where << ": " << fault;
}

}  // namespace testsupport
