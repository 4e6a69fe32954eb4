/*
 * Installs a sink in engine::Analytics that copies each event into a list under a lock. The sink
 * holds a plain this pointer, so the destructor has to take it out again.
 */
#include "support/RecordedAnalytics.h"

namespace testsupport {

RecordedAnalytics::RecordedAnalytics() {
    engine::Analytics::setSink(
        [this](const std::string& name, const engine::Analytics::Attributes& attributes) {
            std::lock_guard<std::mutex> lock(mutex_);
            events_.push_back({name, attributes});
        });
}

RecordedAnalytics::~RecordedAnalytics() {
    engine::Analytics::setSink(nullptr);
}

std::vector<RecordedAnalytics::Event> RecordedAnalytics::events() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

std::vector<std::string> RecordedAnalytics::names() const {
    std::vector<std::string> out;
    // events() returns a copy, so the lock is not held during this loop.
    for (auto& e : events()) out.push_back(e.name);
    return out;
}

void RecordedAnalytics::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

}  // namespace testsupport
