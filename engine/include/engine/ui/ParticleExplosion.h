#pragma once

#include "engine/ui/ParticleSystem.h"

namespace engine {

// A burst: every particle leaves at once in all directions.
class ParticleExplosion : public ParticleSystem {
public:
    static ParticleExplosion* create();
    static ParticleExplosion* createWithTotalParticles(int count);
    bool init() override { return initWithTotalParticles(700); }
    bool initWithTotalParticles(int count) override;

protected:
    ParticleExplosion() = default;
};

}  // namespace engine
