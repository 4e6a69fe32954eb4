#include "FrameLog.h"

#include <cxxabi.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <typeinfo>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Control.h"

namespace {

std::string typeName(const engine::Node* node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*node).name();
    std::free(name);
    return out;
}

// A screen or popup of the game's own; buttons are layers too, but no screens.
bool isGameLayer(const engine::Node* node) {
    return dynamic_cast<const engine::Layer*>(node) && !dynamic_cast<const engine::Control*>(node) &&
           typeName(node).rfind("engine::", 0) != 0;
}

// The topmost visible layer of the game's own at or under the node.
void topGameLayer(const engine::Node* node, const engine::Node*& top) {
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (isGameLayer(child)) top = child;
        topGameLayer(child, top);
    }
}

// Resident memory now, in kB.
long residentKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The screen a frame shows: the running scene's first layer and, when a
// popup of the game stands over it, the topmost one.
std::string screenName(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "-";
    const engine::Node* screen = scene->getChildren().front();
    const engine::Node* top = screen;
    topGameLayer(scene, top);
    std::string name = typeName(screen);
    if (top != screen) name += "+" + typeName(top);
    return name;
}

}  // namespace

std::unique_ptr<FrameLog> FrameLog::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write the frame log %s\n", path.c_str());
        return nullptr;
    }
    return std::unique_ptr<FrameLog>(new FrameLog(file));
}

FrameLog::~FrameLog() {
    if (file_) std::fclose(file_);
}

void FrameLog::frameDrawn(Clock::time_point start, double step, engine::Scene* scene, bool drawn) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::fprintf(file_, "frame %ld %.3f %s %ld%s\n", ++frames_, ms, screenName(scene).c_str(), residentKb(),
                 drawn ? "" : " held");
    // Paced as a display would be, so work left to other threads (decoding)
    // gets the time it would have between two frames.
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(step)));
}

void FrameLog::finish() {
    if (!file_) return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(file_, "peak_rss_kb %ld\n", usage.ru_maxrss);
    std::fclose(file_);
    file_ = nullptr;
}
