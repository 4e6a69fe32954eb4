#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}
class CYJLPlayGridLayer;
class CYJLPlayMenuLayer;

// The idiom-chain screen: the background and the play layer over it, on the
// stored chain level.
class ChengyuJLPlay : public engine::Layer {
public:
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ChengyuJLPlay)
    bool init() override;

    CYJLPlayMenuLayer* getMenuLayer() const { return menuLayer; }
    CYJLPlayGridLayer* getGridLayer() const { return gridLayer; }

protected:
    ChengyuJLPlay() = default;

private:
    CYJLPlayMenuLayer* menuLayer = nullptr;
    CYJLPlayGridLayer* gridLayer = nullptr;
};
