/*
 * Collects analytics events for tests to read back. Readers get copies, so a list taken earlier
 * does not change when more events arrive.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Analytics.h"

namespace testsupport {

// Records every analytics event while it lives.
class RecordedAnalytics {
public:
    struct Event {
        std::string name;
        engine::Analytics::Attributes attributes;
    };

    RecordedAnalytics();
    ~RecordedAnalytics();
    RecordedAnalytics(const RecordedAnalytics&) = delete;
    RecordedAnalytics& operator=(const RecordedAnalytics&) = delete;

    std::vector<Event> events() const;
    std::vector<std::string> names() const;
    void clear();

private:
    // Guards events_; mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::vector<Event> events_;
};

}  // namespace testsupport
