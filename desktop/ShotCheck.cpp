#include "ShotCheck.h"

#include <cstdio>

#include "layoutcheck/ScreenFaults.h"

bool checkShotLayout(const std::string& reportFile, const std::string& shot, int widthPixels,
                     const std::string& resourceDir) {
    static bool started = false;
    screencheck::setResourceDir(resourceDir);
    const std::vector<std::string> faults = screencheck::layoutFaults(widthPixels);
    std::FILE* out = std::fopen(reportFile.c_str(), started ? "a" : "w");
    if (!out) {
        std::fprintf(stderr, "could not write %s\n", reportFile.c_str());
        return false;
    }
    started = true;
    for (const std::string& fault : faults) std::fprintf(out, "%s: %s\n", shot.c_str(), fault.c_str());
    const bool written = std::fclose(out) == 0;
    if (!faults.empty()) std::fprintf(stderr, "%s: %zu layout faults\n", shot.c_str(), faults.size());
    return written;
}
