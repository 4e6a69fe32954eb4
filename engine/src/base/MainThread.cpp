#include "engine/base/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> pending;
};

// Never destroyed: a thread still running at exit (a host entry arriving
// late) may hand work over, and exit must not free the vector under it.
Queue& queue() {
    static Queue* q = new Queue;
    return *q;
}

// Re-marked on the main thread while workers ask from theirs. No thread is
// main until the engine marks one: a host thread that calls in during
// start-up must not run game code beside the engine's thread.
std::atomic<std::thread::id>& mainId() {
    static std::atomic<std::thread::id> id{};
    return id;
}

}  // namespace

void markMainThread() {
    mainId().store(std::this_thread::get_id());
}

bool isMainThread() {
    const std::thread::id main = mainId().load();
    return main != std::thread::id() && std::this_thread::get_id() == main;
}

void runOnMainThread(std::function<void()> fn) {
    if (!fn) return;
    if (isMainThread()) {
        fn();
        return;
    }
    std::lock_guard<std::mutex> lock(queue().mutex);
    queue().pending.push_back(std::move(fn));
}

size_t drainMainThreadQueue() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(queue().mutex);
        batch.swap(queue().pending);
    }
    // Run without the lock, so a function may take it again; work queued meanwhile waits for the
    // next drain.
    for (auto& fn : batch) fn();
    return batch.size();
}

}  // namespace engine
