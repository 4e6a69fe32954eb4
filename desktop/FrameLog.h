#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace engine {
class Scene;
}

// The headless frame profiler: one "frame N MS SCREEN RSS_KB" line a frame
// ("held" after it when the renderer showed the last frame again), and the
// process's peak memory as "peak_rss_kb KB" at the end.
class FrameLog {
public:
    using Clock = std::chrono::steady_clock;

    // Null (and said on stderr) when the file cannot be written.
    static std::unique_ptr<FrameLog> open(const std::string& path);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    // Logs the frame that began at `start`, then waits out the rest of its
    // `step` seconds.
    void frameDrawn(Clock::time_point start, double step, engine::Scene* scene, bool drawn);
    // Writes the peak memory line and closes the file.
    void finish();

private:
    explicit FrameLog(std::FILE* file) : file_(file) {}

    std::FILE* file_;
    long frames_ = 0;
};
