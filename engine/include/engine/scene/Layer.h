#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container anchored lower-left.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

protected:
    Layer();
};

}  // namespace engine
