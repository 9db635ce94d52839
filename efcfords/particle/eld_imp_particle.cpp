#include "efcfords/particle/eld_imp_particle.h"

#include <algorithm>

#include "efcfords/eld_ds_wrapper.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_server_iface.h"
#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "system/ds/math/ds_math_rotation.h"
#include "system/ds/utility/ds_random.h"

namespace eld {
namespace {
constexpr const char* kSource = "eld_imp_particle";
constexpr const char* kBaseSource = "eld_imp_particle_base";
constexpr u16 kShown = 3;
constexpr u16 kHidden = 0;
u16 g_polygonId = 21;

Fixed32 drawRange(Fixed32 base, u32 range) { return range ? addw(base, static_cast<Fixed32>(ds::rand32(range))) : base; }
Fixed32 drawSpread(Fixed32 s)
{
    if (s == 0) return 0;
    return subw(static_cast<Fixed32>(ds::rand32(static_cast<u32>(s) * 2)), s);
}
float clamp31(float v) { return std::clamp(v, 0.0f, 31.0f); }
FixedVec3 mulVec(const Fixed32 v[3], Fixed32 k) { return {FixedMul(v[0], k), FixedMul(v[1], k), FixedMul(v[2], k)}; }
}  // namespace

u16 nextPolygonId()
{
    ++g_polygonId;
    if (g_polygonId > 63) g_polygonId = 21;
    return g_polygonId;
}
void setPolygonIdCounter(u16 value) { g_polygonId = value; }

ParticleParams ParticleParams::read(const u8* p)
{
    ParticleParams r{};
    r.flags = rd32(p + 4);
    for (int i = 0; i < 3; ++i) r.spread[i] = rds32(p + 8 + 4 * i);
    r.sizeBase = rds32(p + 20);
    r.sizeRange = rd32(p + 24);
    r.duration = rd16(p + 28);
    r.life = rd16(p + 30);
    r.interval = rd16(p + 32);
    r.heads = rd16(p + 34);
    r.groups = rd16(p + 36);
    for (int i = 0; i < 3; ++i) r.direction[i] = rds32(p + 40 + 4 * i);
    r.speedBase = rds32(p + 52);
    r.speedRange = rd32(p + 56);
    for (int i = 0; i < 3; ++i) r.accelDirection[i] = rds32(p + 60 + 4 * i);
    r.accelBase = rds32(p + 72);
    r.accelRange = rd32(p + 76);
    for (int i = 0; i < 3; ++i) r.angleSpread[i] = rds32(p + 80 + 4 * i);
    r.trail = rd16(p + 92);
    for (int i = 0; i < 4; ++i) r.trailEnd[i] = rds16(p + 94 + 2 * i);
    r.rampStart = rd16(p + 102);
    r.rampDuration = rd16(p + 104);
    for (int i = 0; i < 4; ++i) r.rampEnd[i] = rds16(p + 106 + 2 * i);
    r.swirlRadius = rds32(p + 116);
    r.swirlRadiusStep = rds32(p + 120);
    r.swirlAngleStep = rd32(p + 124);
    return r;
}

u32 ParticleParams::particleCount() const
{
    const u32 per = (flags & FLAG_TRAILS) ? u32{trail} + 1 : 1;
    return u32{groups} * heads * per;
}

ds::Texture particleTexture(const Record& record)
{
    const u32 at = record.word(rec::kLinkB);
    if (at == 0) return ds::Texture();
    return ds::Texture(record.package + at, record.packageSize - at);
}

// ---- groups ----

void GroupDS::start(ImpParticleDS& e)
{
    const ParticleParams& p = e.params_;
    anim.start(&e.animBlock_);
    acceleration = mulVec(p.accelDirection, drawRange(p.accelBase, p.accelRange));
    const u32 per = u32{p.trail} + 1;
    for (u32 h = 0; h < heads; ++h) {
        ParticleDS& part = first[h * per];
        ds::sys3d::ParticleRecord& eng = *part.engine;
        FixedVec3 pos{drawSpread(p.spread[0]), drawSpread(p.spread[1]), drawSpread(p.spread[2])};
        const u16 angles[3] = {static_cast<u16>(drawSpread(p.angleSpread[0])), static_cast<u16>(drawSpread(p.angleSpread[1])),
                               static_cast<u16>(drawSpread(p.angleSpread[2]))};
        FixedMatrix43 launch;
        ds::math::mtxRotXYZ(&launch, angles);
        FixedVec3 accel = mulVec(&acceleration.x, drawRange(p.accelBase, p.accelRange));
        if (!e.isLocal()) {
            pos = {FixedMul(pos.x, e.scale_.x), FixedMul(pos.y, e.scale_.y), FixedMul(pos.z, e.scale_.z)};
            Matrix43MultVec(&pos, &e.rotation_, &pos);
            Matrix43MultVec(&accel, &e.rotation_, &accel);
            Matrix43Concat(&launch, &e.rotation_, &launch);
            pos = {addw(pos.x, e.position_.x), addw(pos.y, e.position_.y), addw(pos.z, e.position_.z)};
        }
        FixedVec3 vel = mulVec(p.direction, drawRange(p.speedBase, p.speedRange));
        Matrix43MultVec(&vel, &launch, &vel);
        eng.x = pos.x;
        eng.y = pos.y;
        eng.z = pos.z;
        part.position = pos;
        part.velocity = vel;
        part.acceleration = accel;
        part.swirlRadius = p.swirlRadius;
        part.swirlAngle = static_cast<u16>(ds::rand32(65535));
        part.sizeScale = drawRange(p.sizeBase, p.sizeRange);
        eng.halfWidth = eng.halfHeight = static_cast<u16>(part.sizeScale);
        eng.cullMode = kShown;
        eng.polygonId = nextPolygonId();
        for (u32 f = 1; f < per && (e.params_.flags & ParticleParams::FLAG_TRAILS); ++f) {
            first[h * per + f].engine->cullMode = kHidden;
            first[h * per + f].engine->polygonId = nextPolygonId();
        }
    }
    polygonMode = kShown;
    age = 0;
    active = 1;
}

void GroupDS::update(ImpParticleDS& e)
{
    const ParticleParams& p = e.params_;
    anim.advance();
    anim.evaluate();
    const u32 old = age;
    ++age;
    if (old > u32{p.life} + p.trail) {
        active = 0;
        return;
    }
    if (age == p.life) polygonMode = kHidden;
    for (int c = 0; c < 4; ++c) {
        if (!(p.flags & ParticleParams::FLAG_RAMP)) {
            ramp[c] = 0;
        } else if (age < p.rampStart) {
            ramp[c] = 0;
        } else if (age <= u32{p.rampStart} + p.rampDuration) {
            const float step = p.rampDuration ? static_cast<float>(p.rampEnd[c]) / p.rampDuration : p.rampEnd[c];
            ramp[c] = p.rampDuration ? step * static_cast<float>(age - p.rampStart) : step;
        } else {
            ramp[c] = p.rampEnd[c];
        }
    }
    // The colour track's values feed red, blue, green, alpha; the ramp's red, green, blue, alpha.
    const float ch[4] = {clamp31(anim.colour[0] + ramp[0]), clamp31(anim.colour[2] + ramp[1]),
                         clamp31(anim.colour[1] + ramp[2]), clamp31(anim.colour[3] + ramp[3])};
    const u32 per = u32{p.trail} + 1;
    float step[4];
    for (int c = 0; c < 4; ++c) step[c] = (ch[c] - clamp31(ch[c] + p.trailEnd[c])) / static_cast<float>(per);
    for (u32 h = 0; h < heads; ++h) {
        ParticleDS* head = &first[h * per];
        for (u32 f = per - 1; f >= 1; --f) {
            ds::sys3d::ParticleRecord& dst = *head[f].engine;
            const ds::sys3d::ParticleRecord& src = *head[f - 1].engine;
            dst.x = src.x;
            dst.y = src.y;
            dst.z = src.z;
            dst.halfWidth = src.halfWidth;
            dst.halfHeight = src.halfHeight;
            dst.s0 = src.s0;
            dst.t0 = src.t0;
            dst.s1 = src.s1;
            dst.t1 = src.t1;
            dst.cullMode = src.cullMode;
            // Followers up to the one before the last take the stepped colours; the last one
            // keeps the colour it was made with (none) and is not drawn.
            if (f < per - 1) {
                dst.red = static_cast<u16>(ch[0] - f * step[0]);
                dst.green = static_cast<u16>(ch[1] - f * step[1]);
                dst.blue = static_cast<u16>(ch[2] - f * step[2]);
                dst.alpha = static_cast<s16>(ch[3] - f * step[3]);
            }
        }
        ParticleDS& part = *head;
        part.swirlRadius = addw(part.swirlRadius, p.swirlRadiusStep);
        part.swirlAngle = static_cast<u16>(part.swirlAngle + (p.swirlAngleStep & 0xFFFF));
        // Integration.
        part.velocity = {addw(part.velocity.x, part.acceleration.x), addw(part.velocity.y, part.acceleration.y),
                         addw(part.velocity.z, part.acceleration.z)};
        part.position = {addw(part.position.x, part.velocity.x), addw(part.position.y, part.velocity.y),
                         addw(part.position.z, part.velocity.z)};
        ds::sys3d::ParticleRecord& eng = *part.engine;
        eng.x = addw(part.position.x, FixedMul(part.swirlRadius, AngleSin(part.swirlAngle)));
        eng.y = part.position.y;
        eng.z = addw(part.position.z, FixedMul(part.swirlRadius, AngleCos(part.swirlAngle)));
        eng.red = static_cast<u16>(ch[0]);
        eng.green = static_cast<u16>(ch[1]);
        eng.blue = static_cast<u16>(ch[2]);
        eng.alpha = static_cast<s16>(ch[3]);
        eng.halfWidth = static_cast<u16>((s64{anim.width} * part.sizeScale) >> 12);
        eng.halfHeight = static_cast<u16>((s64{anim.height} * part.sizeScale) >> 12);
        eng.s0 = static_cast<Fixed32>(anim.uLeft);
        eng.t0 = static_cast<Fixed32>(anim.vTop);
        eng.s1 = static_cast<Fixed32>(anim.uRight);
        eng.t1 = static_cast<Fixed32>(anim.vBottom);
        // A head whose alpha is 0 stays hidden whatever the group shows.
        eng.cullMode = eng.alpha != 0 ? polygonMode : kHidden;
    }
}

// ---- the emitter ----

ImpParticleDS::~ImpParticleDS()
{
    release();
    if (currentServer() && record()) currentServer()->releaseBlock(record().data());
}

bool ImpParticleDS::setup()
{
    const Record& r = record();
    if (rd32(r.data() + rec::kBody) != ParticleParams::kVersion) ORV_PANIC(kSource, "Invalidate Version.");
    params_ = ParticleParams::read(r.data() + rec::kBody);
    flags_ = params_.flags;
    animBlock_ = GroupAnimBlock::from(r.link(rec::kLinkA));
    texture_ = particleTexture(r);
    position_ = {};
    scale_ = {kFixedOne, kFixedOne, kFixedOne};
    Matrix43Identity(&rotation_);
    count_ = params_.particleCount();
    if (params_.groups) {
        groups_ = newArray<GroupDS>(params_.groups);
        particles_ = newArray<ParticleDS>(count_);
        engine_ = newArray<ds::sys3d::ParticleRecord>(count_);
        if (!groups_ || !particles_ || !engine_) {
            release();
            return false;
        }
    }
    IGL* gl = currentServer()->gl();
    gl->setupTexture(texture_);
    auto* dsgl = dynamic_cast<DSGL*>(gl);
    if (!dsgl) {
        release();
        return false;
    }
    element_ = dsgl->createParticleElement(engine_, static_cast<u16>(count_), texture_);
    const u32 per = (params_.flags & ParticleParams::FLAG_TRAILS) ? u32{params_.trail} + 1 : 1;
    for (u32 g = 0; g < params_.groups; ++g) {
        groups_[g].heads = params_.heads;
        groups_[g].first = particles_ + g * params_.heads * per;
    }
    for (u32 i = 0; i < count_; ++i) {
        particles_[i].engine = engine_ + i;
        engine_[i].cullMode = kHidden;
    }
    return true;
}

void ImpParticleDS::release()
{
    if (element_) {
        if (auto* dsgl = dynamic_cast<DSGL*>(currentServer() ? currentServer()->gl() : nullptr))
            dsgl->destroyElement(element_);
        element_ = nullptr;
    }
    deleteArray(groups_);
    deleteArray(particles_);
    deleteArray(engine_);
    groups_ = nullptr;
    particles_ = nullptr;
    engine_ = nullptr;
}

bool ImpParticleDS::onStart(IGL*)
{
    phase_ = 0;
    spawned_ = 0;
    age_ = 0;
    sinceSpawn_ = params_.interval;
    active_ = 1;
    visible_ = 1;
    return true;
}

bool ImpParticleDS::update()
{
    if (!active_) return false;
    if (isLocal() && element_) element_->position = position_;
    if (phase_ == 0) emitStep();
    else if (phase_ == 1) drainStep();
    else ORV_PANIC(kBaseSource, "Invalid State.");
    return isActive();
}

void ImpParticleDS::updateGroups()
{
    for (u32 g = 0; g < params_.groups; ++g)
        if (groups_[g].active) groups_[g].update(*this);
}

void ImpParticleDS::emitStep()
{
    ++sinceSpawn_;
    ++age_;
    if (sinceSpawn_ >= params_.interval && spawned_ < params_.groups) {
        groups_[spawned_].start(*this);
        ++spawned_;
        sinceSpawn_ = 0;
    }
    updateGroups();
    if (age_ >= params_.duration) {
        if (!(state() & STATE_STOPPING) && isLoop()) {
            spawned_ = age_ = sinceSpawn_ = phase_ = 0;
        } else {
            phase_ = 1;
        }
    }
}

void ImpParticleDS::drainStep()
{
    updateGroups();
    const u32 last = spawned_ ? spawned_ - 1u : 0u;
    if (last >= params_.groups || !groups_[last].active) {
        queueEnd();
        active_ = 0;
    }
}

void ImpParticleDS::setVisible(bool v)
{
    visible_ = v ? 1 : 0;
    if (element_) element_->visible = visible_;
}

void ImpParticleDS::setLoop(bool on)
{
    flags_ = on ? (flags_ | ParticleParams::FLAG_LOOP) : (flags_ & ~ParticleParams::FLAG_LOOP);
}

void ImpParticleDS::setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    position_ = {*x, *y, *z};
}
void ImpParticleDS::setPosition(const FixedVec3* p) { position_ = *p; }
void ImpParticleDS::getPosition(Fixed32* x, Fixed32* y, Fixed32* z)
{
    *x = position_.x;
    *y = position_.y;
    *z = position_.z;
}

void ImpParticleDS::setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z)
{
    const u16 a[3] = {*x, *y, *z};
    ds::math::mtxRotXYZ(&rotation_, a);
    if (isLocal() && element_) element_->matrix = rotation_;
}

void ImpParticleDS::setRotation(const FixedMatrix43* m)
{
    rotation_ = *m;
    if (isLocal() && element_) element_->matrix = rotation_;
}

void ImpParticleDS::setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    const FixedVec3 s{*x, *y, *z};
    setScale(&s);
}

void ImpParticleDS::setScale(const FixedVec3* s)
{
    scale_ = *s;
    if (!element_) return;
    element_->scale = scale_;
    if (isLocal()) element_->positionScale = scale_;
}

// ---- factory ----

ImpParticleDSFactory::ImpParticleDSFactory() : Factory(particleKey()) {}

IObject* ImpParticleDSFactory::create(const Record& record, u32)
{
    auto* o = newOne<ImpParticleDS>();
    if (!o) return nullptr;
    o->setRecord(record);
    currentServer()->retainBlock(record.data(), 1);
    if (!o->setup()) {
        deleteObject(o);
        return nullptr;
    }
    return o;
}

void ImpParticleDSFactory::prepare(const Record& record)
{
    // Block offsets are resolved on each use; only the texture is registered here.
    if (IVramManager* v = currentServer()->vram()) v->registerTexture(particleTexture(record));
}

void ImpParticleDSFactory::release(const Record& record)
{
    const ds::Texture t = particleTexture(record);
    if (!t) return;
    if (IVramManager* v = currentServer()->vram()) v->releaseTexture(t);
    // The key the record took when an object set it up goes with the registration.
    t.release();
}

bool ImpParticleDSFactory::validate(const Record& record) const
{
    if (record.size() < rec::kBody + ParticleParams::kSize) return false;
    const u8* p = record.data() + rec::kBody;
    if (rd32(p) != ParticleParams::kVersion) return false;
    const ParticleParams params = ParticleParams::read(p);
    // Trails must be allocated to be drawn; the element counts in 16 bits.
    if (!(params.flags & ParticleParams::FLAG_TRAILS) && params.trail != 0) return false;
    if (u64{params.groups} * params.heads * (u32{params.trail} + 1) > 0xFFFF) return false;
    const u32 animAt = record.word(rec::kLinkA);
    const u32 texAt = record.word(rec::kLinkB);
    if (animAt == 0 || texAt == 0) return false;
    if (!anim::checkBlock(record.package + animAt, record.packageSize - animAt)) return false;
    return ds::Texture::isTexture(record.package + texAt, record.packageSize - texAt);
}

}  // namespace eld
