// Particle effects: an emitter that releases groups of camera-facing particles, each head
// dragging a trail of followers, animated by the group's key-frame tracks and a colour ramp.
#pragma once

#include "efcfords/eld_factory.h"
#include "efcfords/eld_object.h"
#include "efcfords/particle/eld_particle_anim.h"
#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "system/ds/sys3d/texture/ds_texture.h"

namespace eld {

class DSGL;

// The parameter block (record offset 32), read once.
struct ParticleParams {
    static constexpr u32 kVersion = 0x1200;
    static constexpr u32 kSize = 128;
    enum : u32 { FLAG_LOOP = 1, FLAG_TRAILS = 2, FLAG_RAMP = 4, FLAG_LOCAL = 8 };

    u32 flags;
    Fixed32 spread[3];
    Fixed32 sizeBase;
    u32 sizeRange;
    u16 duration, life, interval, heads, groups;
    Fixed32 direction[3];
    Fixed32 speedBase;
    u32 speedRange;
    Fixed32 accelDirection[3];
    Fixed32 accelBase;
    u32 accelRange;
    Fixed32 angleSpread[3];
    u16 trail;
    s16 trailEnd[4];
    u16 rampStart, rampDuration;
    s16 rampEnd[4];
    Fixed32 swirlRadius, swirlRadiusStep;
    u32 swirlAngleStep;

    static ParticleParams read(const u8* p);
    u32 particleCount() const;
};

// The next shared polygon id (22 .. 63, then 21, 22, ...); one counter for the library.
u16 nextPolygonId();
void setPolygonIdCounter(u16 value);

struct ParticleDS {
    ds::sys3d::ParticleRecord* engine = nullptr;
    FixedVec3 position{}, velocity{}, acceleration{};
    Fixed32 sizeScale = 0;
    Fixed32 swirlRadius = 0;
    u16 swirlAngle = 0;
};

class ImpParticleDS;

struct GroupDS {
    ParticleDS* first = nullptr;
    u16 heads = 0;
    u16 age = 0;
    u8 active = 0;
    u16 polygonMode = 0;
    GroupAnim anim;
    FixedVec3 acceleration{};
    float ramp[4] = {};

    void start(ImpParticleDS& emitter);
    void update(ImpParticleDS& emitter);
};

class ImpParticleDS : public IObject {
public:
    ImpParticleDS() = default;
    ~ImpParticleDS() override;

    bool onStart(IGL* gl) override;
    bool update() override;
    void onFinish() override { release(); }
    void setVisible(bool v) override;
    bool isVisible() override { return visible_ != 0; }
    bool isActive() override { return active_ != 0; }
    bool isLoop() override { return (flags_ & ParticleParams::FLAG_LOOP) != 0; }
    void setLoop(bool on) override;
    // Particles ignore pause and resume.
    void pause() override {}
    bool resume() override { return true; }
    void setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setPosition(const FixedVec3* p) override;
    void getPosition(Fixed32* x, Fixed32* y, Fixed32* z) override;
    void setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z) override;
    void setRotation(const FixedMatrix43* m) override;
    void setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z) override;
    void setScale(const FixedVec3* s) override;
    void setUserValue(float v) override { userValue_ = v; }
    double getUserValue() override { return userValue_; }

    // Builds groups, particles and the element over the record; false = nothing built.
    bool setup();
    void release();

    const ParticleParams& params() const { return params_; }
    GroupDS* group(u32 i) { return i < params_.groups ? groups_ + i : nullptr; }
    ds::sys3d::ParticleRecord* engineParticles() { return engine_; }
    u32 particleCount() const { return count_; }
    ds::sys3d::ParticleElement* element() { return element_; }
    u16 phase() const { return phase_; }
    u16 spawned() const { return spawned_; }
    bool isLocal() const { return (params_.flags & ParticleParams::FLAG_LOCAL) != 0; }

private:
    friend struct GroupDS;
    void emitStep();
    void drainStep();
    void updateGroups();

    ParticleParams params_{};
    u32 flags_ = 0;
    GroupAnimBlock animBlock_;
    ds::Texture texture_;
    FixedVec3 position_{};
    FixedVec3 scale_{kFixedOne, kFixedOne, kFixedOne};
    FixedMatrix43 rotation_{};
    u16 spawned_ = 0, age_ = 0, sinceSpawn_ = 0, phase_ = 0;
    u8 active_ = 0, visible_ = 0;
    GroupDS* groups_ = nullptr;
    ParticleDS* particles_ = nullptr;
    ds::sys3d::ParticleRecord* engine_ = nullptr;
    ds::sys3d::ParticleElement* element_ = nullptr;
    u32 count_ = 0;
    float userValue_ = 0;
};

class ImpParticleDSFactory : public Factory {
public:
    ImpParticleDSFactory();
    IObject* create(const Record& record, u32 unused) override;
    void prepare(const Record& record) override;
    void release(const Record& record) override;
    bool validate(const Record& record) const override;
};

// The texture record a particle record points to (word 28), sized to the package's end.
ds::Texture particleTexture(const Record& record);

}  // namespace eld
