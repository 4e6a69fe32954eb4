#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Removes the node that runs it from its parent, with cleanup.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;

protected:
    RemoveSelf() = default;
    bool cleanup_ = true;
};

}  // namespace engine
