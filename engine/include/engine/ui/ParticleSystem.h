#pragma once

#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/ui/Color4F.h"

namespace engine {

class Texture;

// Point particles of one texture, moving straight out from the node's
// position, growing or shrinking from their start to their end size and
// fading from the start to the end colour over their life. Randomness comes
// from the engine's seedable source. Visual only.
class ParticleSystem : public Node {
public:
    static constexpr float kDurationInfinity = -1;

    ~ParticleSystem() override;
    bool init() override;
    virtual bool initWithTotalParticles(int count);

    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_; }
    void setTotalParticles(int count) { total_ = count; }
    int getTotalParticles() const { return total_; }
    // Seconds of emission; the whole count is spread over it.
    void setDuration(float seconds) { duration_ = seconds; }
    float getDuration() const { return duration_; }
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setAngle(float degrees) { angle_ = degrees; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    void setBlendAdditive(bool additive) {
        blend_ = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
    bool isBlendAdditive() const { return blend_ == BlendFunc::ADDITIVE; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // Removes itself from its parent when the last particle is gone.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void resetSystem();
    void stopSystem() { active_ = false; }
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }

    void onEnter() override;
    void update(float dt);
    void draw(Renderer& renderer, const AffineTransform& worldTransform, uint8_t displayedOpacity) override;

protected:
    ParticleSystem();

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float size = 0, deltaSize = 0;
        Color4F color, deltaColor;
        float timeLeft = 0;
    };
    void emit();

    Texture* texture_ = nullptr;
    int total_ = 0;
    float duration_ = kDurationInfinity;
    float life_ = 1, lifeVar_ = 0;
    float startSize_ = 10, startSizeVar_ = 0, endSize_ = 10, endSizeVar_ = 0;
    float speed_ = 70, speedVar_ = 40, angle_ = 90, angleVar_ = 360;
    Vec2 gravity_;
    Color4F startColor_{1, 1, 1, 1};
    Color4F endColor_{1, 1, 1, 0};
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool autoRemove_ = false;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    int emitted_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace engine
