/*
 * Emits particles and moves, fades and draws them as textured squares. Entering the scene
 * schedules update, which first emits, then advances every particle and drops the expired ones. A
 * negative duration emits without end; otherwise emission stops once the time is up and total_
 * particles have come out. When the last particle is gone the system unschedules itself and, if
 * asked to, leaves its parent.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// -1 to 1.
float spread() {
    return static_cast<float>(Random::uniformReal() * 2 - 1);
}

}  // namespace

ParticleSystem::ParticleSystem() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithTotalParticles(int count) {
    total_ = std::max(0, count);
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    // Retaining before releasing keeps the texture alive when the same one is set again.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    emitted_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { update(dt); }, "particles", 0);
}

void ParticleSystem::emit() {
    Particle p;
    // The lower limit keeps the divisions by life below from reaching zero.
    const float life = std::max(0.01f, life_ + lifeVar_ * spread());
    p.timeLeft = life;
    const float angle = (angle_ + angleVar_ * spread()) * 3.14159265f / 180;
    const float speed = speed_ + speedVar_ * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.size = std::max(0.0f, startSize_ + startSizeVar_ * spread());
    const float end = std::max(0.0f, endSize_ + endSizeVar_ * spread());
    // Changes are stored per second: from size 15 to 5 over a life of 2 gives -5.
    p.deltaSize = (end - p.size) / life;
    p.color = startColor_;
    p.deltaColor = Color4F((endColor_.r - startColor_.r) / life, (endColor_.g - startColor_.g) / life,
                           (endColor_.b - startColor_.b) / life, (endColor_.a - startColor_.a) / life);
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::update(float dt) {
    if (active_ && total_ > 0) {
        if (duration_ >= 0 && duration_ <= dt + elapsed_ && emitted_ == 0) {
            while (emitted_ < total_) emit();  // a burst shorter than a frame comes out whole
        } else {
            // 100 particles over 2 seconds make 50 per second. An endless system spreads total_
            // over one mean life, so about total_ are alive at a time.
            const float rate = duration_ > 0 ? total_ / duration_ : total_ / std::max(0.01f, life_);
            // The fraction carries over between frames: at 50 per second and dt 0.016 the counter
            // reaches 0.8, then 1.6, which emits one and leaves 0.6.
            emitCounter_ += dt * rate;
            // total_ limits the living particles and, unless the system is endless, the number
            // emitted overall.
            while (emitCounter_ >= 1 && static_cast<int>(particles_.size()) < total_ &&
                   (duration_ < 0 || emitted_ < total_)) {
                emit();
                emitCounter_ -= 1;
            }
        }
        elapsed_ += dt;
        if (duration_ >= 0 && elapsed_ >= duration_ && emitted_ >= total_) active_ = false;
    }
    for (auto& p : particles_) {
        p.timeLeft -= dt;
        // Velocity is updated before position, so gravity already acts on this frame's movement.
        p.velocity += gravity_ * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.timeLeft <= 0; }),
                     particles_.end());
    if (!active_ && particles_.empty()) {
        unschedule("particles");
        // Removal may drop the last reference to this object, so it has to stay the final step.
        if (autoRemove_ && getParent()) removeFromParent();
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity) {
    if (!texture_) return;
    const Rect source(0, 0, texture_->getPixelsWide(), texture_->getPixelsHigh());
    const Vec2 anchor = getAnchorPointInPoints();
    for (const Particle& p : particles_) {
        if (p.size <= 0) continue;
        const Color4B c = p.color.toColor4B();
        // Particle positions count from the node's anchor point, and each square is centred on its
        // position.
        const Vec2 centre = anchor + p.position;
        renderer.drawTexture(texture_, source, world,
                             Rect(centre.x - p.size / 2, centre.y - p.size / 2, p.size, p.size), c.rgb(),
                             static_cast<uint8_t>(c.a * displayedOpacity / 255), blend_);
    }
}

}  // namespace engine
