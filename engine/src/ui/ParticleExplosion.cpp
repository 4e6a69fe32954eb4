/*
 * Presets a particle system as a single white burst that fades out in all directions.
 */
#include "engine/ui/ParticleExplosion.h"

#include "NewInit.h"

namespace engine {

ParticleExplosion* ParticleExplosion::create() {
    return ENGINE_NEW_INIT(ParticleExplosion);
}

ParticleExplosion* ParticleExplosion::createWithTotalParticles(int count) {
    auto* p = new (std::nothrow) ParticleExplosion();
    if (p && p->initWithTotalParticles(count)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

bool ParticleExplosion::initWithTotalParticles(int count) {
    if (!ParticleSystem::initWithTotalParticles(count)) return false;
    // With duration 0, the first update of the base class emits the full count at once.
    setDuration(0);
    setLife(1.0f);
    // Variances work both ways, so lives run from 0.8 to 1.2 seconds.
    setLifeVar(0.2f);
    setSpeed(90);
    setSpeedVar(40);
    setAngle(90);
    setAngleVar(360);
    setStartSize(15);
    setStartSizeVar(10);
    setEndSize(15);
    setEndSizeVar(0);
    setStartColor(Color4F(1, 1, 1, 1));
    setEndColor(Color4F(1, 1, 1, 0));
    return true;
}

}  // namespace engine
