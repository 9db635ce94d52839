// Particle effects: an emitter that releases groups of camera-facing particles, each head
// dragging a trail of followers, animated by the group's key-frame tracks and a colour ramp.
// Three kinds share the emitter: the standard kind (swirling heads), the large kind (32-bit
// sizes, no swirl) and the gathering kind (heads spiral in to the origin and stop there).
#pragma once

#include "efcfords/eld_factory.h"
#include "efcfords/eld_object.h"
#include "efcfords/particle/eld_particle_anim.h"
#include "system/ds/sys3d/scene/ds_sys3d_particle.h"
#include "system/ds/sys3d/texture/ds_texture.h"

namespace eld {

enum class ParticleKind : u8 { Standard, Large, Gather };

// The parameter block (record offset 32), read once; the gathering kind keeps its trail and
// ramp at other offsets and adds its motion fields.
struct ParticleParams {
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
    Fixed32 gatherSpeed, gatherAccel;
    u32 spin[3];

    static u32 version(ParticleKind kind);
    static u32 blockSize(ParticleKind kind);
    static ParticleParams read(ParticleKind kind, const u8* p);
    u32 particleCount() const;
};

// The next shared polygon id (22 .. 63, then 21, 22, ...); one counter for the library.
u16 nextPolygonId();
void setPolygonIdCounter(u16 value);

struct ParticleDS {
    u32 engine = 0;  // index of its engine particle
    FixedVec3 position{}, velocity{}, acceleration{};
    Fixed32 sizeScale = 0;
    Fixed32 swirlRadius = 0;
    u16 swirlAngle = 0;
    // Gathering heads.
    FixedMatrix43 spin{};
    Fixed32 distance = 0, travelled = 0;
    u8 moving = 0;
};

class ImpBaseParticle;

struct GroupDS {
    u32 first = 0;  // index of its first particle
    u16 heads = 0;
    u16 age = 0;
    u8 active = 0;
    u16 polygonMode = 0;
    GroupAnim anim;
    FixedVec3 acceleration{};
    float ramp[4] = {};
};

class ImpBaseParticle : public IObject {
public:
    explicit ImpBaseParticle(ParticleKind kind) : kind_(kind) {}
    ~ImpBaseParticle() override;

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

    GroupDS* group(u32 i) { return i < params_.groups ? groups_ + i : nullptr; }
    ParticleDS* particle(u32 i) { return i < count_ ? particles_ + i : nullptr; }
    // The engine particles of the standard and gathering kinds, or of the large kind.
    ds::sys3d::ParticleRecord* engineParticles() { return small_; }
    ds::sys3d::LargeParticleRecord* largeEngineParticles() { return large_; }
    u32 particleCount() const { return count_; }
    ds::sys3d::ParticleElementBase* element() { return element_; }
    u16 phase() const { return phase_; }
    u16 spawned() const { return spawned_; }
    bool isLocal() const { return (params_.flags & ParticleParams::FLAG_LOCAL) != 0; }

private:
    void emitStep();
    void drainStep();
    void updateGroups();
    void startGroup(GroupDS& g);
    void startGather(GroupDS& g);
    template <typename Rec>
    void updateGroup(GroupDS& g, Rec* engine);
    void integrateStandard(GroupDS& g, ParticleDS& part, const float ch[4]);
    void integrateLarge(GroupDS& g, ParticleDS& part, const float ch[4]);
    void integrateGather(GroupDS& g, ParticleDS& part, const float ch[4]);
    void toWorld(FixedVec3& pos) const;

    ParticleKind kind_;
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
    ds::sys3d::ParticleRecord* small_ = nullptr;
    ds::sys3d::LargeParticleRecord* large_ = nullptr;
    ds::sys3d::ParticleElementBase* element_ = nullptr;
    u32 count_ = 0;
    float userValue_ = 0;
};

class ImpParticleDS : public ImpBaseParticle {
public:
    ImpParticleDS() : ImpBaseParticle(ParticleKind::Standard) {}
};
class ImpParticleLargeDS : public ImpBaseParticle {
public:
    ImpParticleLargeDS() : ImpBaseParticle(ParticleKind::Large) {}
};
class ImpParticleGatherDS : public ImpBaseParticle {
public:
    ImpParticleGatherDS() : ImpBaseParticle(ParticleKind::Gather) {}
};

class ParticleFactory : public Factory {
public:
    ParticleFactory(ParticleKind kind, const Key& key) : Factory(key), kind_(kind) {}
    IObject* create(const Record& record, u32 unused) override;
    void prepare(const Record& record) override;
    void release(const Record& record) override;
    bool validate(const Record& record) const override;

private:
    ParticleKind kind_;
};

class ImpParticleDSFactory : public ParticleFactory {
public:
    ImpParticleDSFactory() : ParticleFactory(ParticleKind::Standard, particleKey()) {}
};
class ImpParticleLargeDSFactory : public ParticleFactory {
public:
    ImpParticleLargeDSFactory() : ParticleFactory(ParticleKind::Large, particleLargeKey()) {}
};
class ImpParticleGatherDSFactory : public ParticleFactory {
public:
    ImpParticleGatherDSFactory() : ParticleFactory(ParticleKind::Gather, particleGatherKey()) {}
};

// The texture record a particle record points to (word 28), sized to the package's end.
ds::Texture particleTexture(const Record& record);

}  // namespace eld
