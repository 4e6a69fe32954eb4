#pragma once

#include <string>
#include <vector>

#include "net/NetRecords.h"

namespace engine {
class Node;
}

// The ticker of recent cash-out notices on the cash-out screen and the QR
// popup. A notice answer replaces the texts (the place in the list carries
// on) and starts a step every 3.0 s on the owner, so the ticker ends with the
// owner. Each step shows the next text on the owner's notice label, hidden
// for 0.1 s first; an empty text leaves the one shown standing a period more.
class NoticeTicker {
public:
    NoticeTicker(engine::Node* owner, int labelTag) : owner_(owner), labelTag_(labelTag) {}

    // The notice answer; a later one only replaces the texts.
    void notices(NoticeList list);
    // One period of the ticker.
    void step();

    const std::vector<std::string>& texts() const { return texts_; }
    size_t index() const { return index_; }

    static constexpr float kInterval = 3.0f;
    static constexpr float kHiddenSeconds = 0.1f;
    static constexpr const char* kTimerKey = "noticeTicker";

private:
    engine::Node* owner_;
    int labelTag_;
    std::vector<std::string> texts_;
    size_t index_ = 0;
};
