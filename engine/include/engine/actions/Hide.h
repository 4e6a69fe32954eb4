/*
 * Adds no fields to ActionInstant; update() is the one action method it overrides.
 */
#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;

protected:
    Hide() = default;
};

}  // namespace engine
