/*
 * Hands named events and their attributes to the installed sink, or writes them as one log line
 * when there is none.
 */
#include "engine/platform/Analytics.h"

#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex g_mutex;
Analytics::Sink& sink() {
    static Analytics::Sink s;
    return s;
}

}  // namespace

void Analytics::setSink(Sink s) {
    std::lock_guard<std::mutex> lock(g_mutex);
    sink() = std::move(s);
}

void Analytics::event(const std::string& name) {
    event(name, {});
}

void Analytics::event(const std::string& name, const Attributes& attributes) {
    Sink current;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // The sink is copied and then called without the lock, so it may send events or replace
        // the sink without deadlock.
        current = sink();
    }
    if (current) {
        current(name, attributes);
        return;
    }
    std::string line = "analytics event " + name;
    for (auto& [k, v] : attributes) line += " " + k + "=" + v;
    // Passed through %s so that percent signs in names or values are not read as format codes.
    log("%s", line.c_str());
}

}  // namespace engine
