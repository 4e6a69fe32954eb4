/*
 * Like Hide, it keeps no state and overrides only update().
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;

protected:
    Show() = default;
};

}  // namespace engine
