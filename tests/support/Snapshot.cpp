#include "support/Snapshot.h"

#include <sys/stat.h>

#include "engine/render/Capture.h"
#include "support/LayoutCheck.h"

namespace testsupport {

std::string testOutputDir() {
    const std::string dir = ZQFZ_TEST_OUTPUT_DIR;
    ::mkdir(dir.c_str(), 0777);
    return dir + "/";
}

std::string snapshot(const std::string& name) {
    std::string file = name;
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    const std::string path = testOutputDir() + file;
    expectCleanLayout(file);
    return engine::snapshot(path) ? path : std::string();
}

}  // namespace testsupport
