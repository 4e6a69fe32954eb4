/*
 * Plays finite actions one after another on one target. createWithVector records each start offset
 * and the summed duration; update turns the overall fraction into seconds, finishes the actions
 * whose end has passed and gives the current one its local fraction. current_ and currentStarted_
 * keep the place between updates, so progress only moves forward until startWithTarget rewinds it.
 */
#include "engine/actions/Sequence.h"

#include <algorithm>

namespace engine {

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (FiniteTimeAction* a : actions) {
        // A null ends the list, so {a, null, b} keeps only a.
        if (!a) break;
        list.push_back(a);
    }
    if (list.empty()) return nullptr;
    auto* sequence = new (std::nothrow) Sequence();
    if (!sequence) return nullptr;
    double total = 0;
    for (FiniteTimeAction* a : list) {
        a->retain();
        sequence->starts_.push_back(total);
        total += a->getDuration();
    }
    sequence->actions_ = std::move(list);
    sequence->initWithDuration(static_cast<float>(total));
    sequence->autorelease();
    return sequence;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    const bool finishAll = t >= 1;
    const double now = static_cast<double>(t) * duration_;
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction* action = actions_[current_];
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = starts_[current_];
        const double end = start + action->getDuration();
        // With two actions of 1 s and now at 1.5, the first is finished and the second started and
        // given 0.5 in the same call. A zero-length step reached in order passes this test at
        // once, which keeps it away from the division below. finishAll ends the rest whatever the
        // rounding of the summed durations.
        if (finishAll || now + kTimeTolerance >= end) {
            action->update(1);
            // The step may have stopped this sequence (its node was cleaned up).
            if (!target_) return;
            action->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        const double local = (now - start) / action->getDuration();
        action->update(static_cast<float>(std::clamp(local, 0.0, 1.0)));
        return;
    }
}

}  // namespace engine
