#pragma once

#include <cstddef>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs finite actions one after another. Actions that fall due in the same
// frame all run in that frame, in order.
class Sequence : public ActionInterval {
public:
    // The list ends with nullptr: Sequence::create(a, b, c, nullptr). The
    // trailing nullptr may be left out.
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions... rest) {
        return createWithVector(std::vector<FiniteTimeAction*>{first, rest...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions) {
        return createWithVector(actions);
    }
    // Stops at the first nullptr; null when the list is empty.
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    size_t getActionCount() const { return actions_.size(); }

protected:
    Sequence() = default;

private:
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;  // start time of each action
    size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
