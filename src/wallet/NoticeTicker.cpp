/*
 * Steps through the notice texts on a timer that belongs to the owner node, changing the label
 * while it is hidden.
 */
#include "wallet/NoticeTicker.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/ui/Label.h"

void NoticeTicker::notices(NoticeList list) {
    texts_ = std::move(list.list);
    owner_->schedule([this](float) { step(); }, kTimerKey, kInterval);
}

void NoticeTicker::step() {
    // Wraps after the last text, or when a shorter list has arrived: place 5 of 3 texts becomes 0.
    // An empty list stops below.
    if (index_ >= texts_.size()) index_ = 0;
    auto* label = dynamic_cast<engine::Label*>(owner_->getChildByTag(labelTag_));
    if (!label || index_ >= texts_.size()) return;
    const std::string text = texts_[index_];
    if (!text.empty()) {
        label->runAction(engine::Sequence::create(
            engine::Hide::create(), engine::DelayTime::create(kHiddenSeconds),
            engine::CallFunc::create([label, text] { label->setString(text); }), engine::Show::create()));
    }
    ++index_;
}
