/*
 * Declares a layer that init fills with one sprite, findable under kBackgroundTag.
 */
#pragma once

#include "engine/scene/Layer.h"

// The idiom-chain screen's background.
class CYJLPlayMenuLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(CYJLPlayMenuLayer)
    bool init() override;

    static constexpr int kBackgroundTag = 1;

protected:
    CYJLPlayMenuLayer() = default;
};
