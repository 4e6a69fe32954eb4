#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen: anchored lower-left, as big as the visible area.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)
    bool init() override;

protected:
    Scene();
};

}  // namespace engine
