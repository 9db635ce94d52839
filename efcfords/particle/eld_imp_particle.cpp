/*
 * Turns a package record into a running particle emitter. A factory checks the record and
 * registers its texture, then builds an object whose setup parses the parameters, allocates the
 * particle arrays and creates the engine element that draws them. Each update runs one step:
 * emitting, which starts groups in turn, or draining, which waits for the last group to end. A
 * group's particles lie in one run, each head directly followed by its trail, and followers copy
 * the state their predecessor had one update earlier. setup has to come before onStart, which uses
 * the parsed interval.
 */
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
constexpr u16 kShown = 3;
constexpr u16 kShownGather = 2;
constexpr u16 kHidden = 0;
// Draws of a gathering head's spawn point until it is off the origin; a record whose spreads
// make that impossible is refused at registration, this only bounds unlucky draws.
constexpr int kSpawnDraws = 64;
u16 g_polygonId = 21;

const char* kindSource(ParticleKind kind)
{
    switch (kind) {
    case ParticleKind::Large: return "eld_imp_particle_large";
    case ParticleKind::Gather: return "eld_imp_particle_gather";
    default: return "eld_imp_particle";
    }
}
const char* baseSource(ParticleKind kind)
{
    return kind == ParticleKind::Large ? "eld_imp_particle_large_base" : "eld_imp_particle_base";
}

// A range of 0 returns the base without drawing, so a fixed value uses up no random number.
Fixed32 drawRange(Fixed32 base, u32 range) { return range ? addw(base, static_cast<Fixed32>(ds::rand32(range))) : base; }
// Centres a draw on zero: for s = 4096 the bound is 8192, and a draw of 1000 gives 1000 - 4096 =
// -3096. A spread of 0 gives 0 with no draw.
Fixed32 drawSpread(Fixed32 s)
{
    if (s == 0) return 0;
    return subw(static_cast<Fixed32>(ds::rand32(static_cast<u32>(s) * 2)), s);
}
float clamp31(float v) { return std::clamp(v, 0.0f, 31.0f); }
FixedVec3 mulVec(const Fixed32 v[3], Fixed32 k) { return {FixedMul(v[0], k), FixedMul(v[1], k), FixedMul(v[2], k)}; }
FixedVec3 addVec(const FixedVec3& a, const FixedVec3& b) { return {addw(a.x, b.x), addw(a.y, b.y), addw(a.z, b.z)}; }

// Half sizes of both engine particle forms.
void setHalf(ds::sys3d::ParticleRecord& r, s64 w, s64 h)
{
    // This form keeps only 16 bits, so a half size of 65536 or more loses its high bits; the large
    // form below keeps 32.
    r.halfWidth = static_cast<u16>(w);
    r.halfHeight = static_cast<u16>(h);
}
void setHalf(ds::sys3d::LargeParticleRecord& r, s64 w, s64 h)
{
    r.scaleX = static_cast<Fixed32>(w);
    r.scaleY = static_cast<Fixed32>(h);
}
template <typename Rec>
void copyHalf(Rec& dst, const Rec& src);
template <>
void copyHalf(ds::sys3d::ParticleRecord& dst, const ds::sys3d::ParticleRecord& src)
{
    dst.halfWidth = src.halfWidth;
    dst.halfHeight = src.halfHeight;
}
template <>
void copyHalf(ds::sys3d::LargeParticleRecord& dst, const ds::sys3d::LargeParticleRecord& src)
{
    dst.scaleX = src.scaleX;
    dst.scaleY = src.scaleY;
}

template <typename Rec>
void writeColour(Rec& r, const float ch[4])
{
    // Channels arrive as floats already limited to 0..31, and the casts drop the fraction: 7.9 is
    // stored as 7.
    r.red = static_cast<u16>(ch[0]);
    r.green = static_cast<u16>(ch[1]);
    r.blue = static_cast<u16>(ch[2]);
    r.alpha = static_cast<s16>(ch[3]);
}

template <typename Rec>
void applyGroup(Rec& r, const GroupDS& g, Fixed32 sizeScale)
{
    // The product is taken in 64 bits because two 20.12 values can overflow 32 before the shift. A
    // width of 8192 with a scale of 2048 gives 16777216 >> 12 = 4096.
    setHalf(r, (s64{g.anim.width} * sizeScale) >> 12, (s64{g.anim.height} * sizeScale) >> 12);
    r.s0 = static_cast<Fixed32>(g.anim.uLeft);
    r.t0 = static_cast<Fixed32>(g.anim.vTop);
    r.s1 = static_cast<Fixed32>(g.anim.uRight);
    r.t1 = static_cast<Fixed32>(g.anim.vBottom);
}
}  // namespace

u16 nextPolygonId()
{
    ++g_polygonId;
    if (g_polygonId > 63) g_polygonId = 21;
    return g_polygonId;
}
// The counter holds the last id handed out, not the next one: after setting 30, the next call
// returns 31.
void setPolygonIdCounter(u16 value) { g_polygonId = value; }

u32 ParticleParams::version(ParticleKind kind) { return kind == ParticleKind::Gather ? 0x1100 : 0x1200; }
u32 ParticleParams::blockSize(ParticleKind kind)
{
    switch (kind) {
    case ParticleKind::Gather: return 84;
    case ParticleKind::Large: return 116;
    default: return 128;
    }
}

ParticleParams ParticleParams::read(ParticleKind kind, const u8* p)
{
    // Starts from zero because no kind fills every field; those a kind lacks, such as the swirl of
    // the large kind, stay 0.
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
    if (kind == ParticleKind::Gather) {
        r.trail = rd16(p + 40);
        for (int i = 0; i < 4; ++i) r.trailEnd[i] = rds16(p + 42 + 2 * i);
        r.rampStart = rd16(p + 50);
        r.rampDuration = rd16(p + 52);
        for (int i = 0; i < 4; ++i) r.rampEnd[i] = rds16(p + 54 + 2 * i);
        r.gatherSpeed = rds32(p + 64);
        r.gatherAccel = rds32(p + 68);
        for (int i = 0; i < 3; ++i) r.spin[i] = rd32(p + 72 + 4 * i);
        return r;
    }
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
    // These twelve bytes exist only in the standard block of 128; the large block ends at 116, so
    // reading them there would run past it.
    if (kind == ParticleKind::Standard) {
        r.swirlRadius = rds32(p + 116);
        r.swirlRadiusStep = rds32(p + 120);
        r.swirlAngleStep = rd32(p + 124);
    }
    return r;
}

u32 ParticleParams::particleCount() const
{
    // With 3 groups, 4 heads and a trail of 5 this is 3 * 4 * 6 = 72 with trails on, and 12 with
    // them off.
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

void ImpBaseParticle::toWorld(FixedVec3& pos) const
{
    // The order matters: scale acts along the emitter's own axes, then comes the rotation, and the
    // position is added last so that it is neither scaled nor turned.
    pos = {FixedMul(pos.x, scale_.x), FixedMul(pos.y, scale_.y), FixedMul(pos.z, scale_.z)};
    Matrix43MultVec(&pos, &rotation_, &pos);
    pos = addVec(pos, position_);
}

// Starts or restarts a group in place: each head gets freshly drawn motion and its followers are
// hidden until updateGroup passes the head's state down to them. After a loop the same slots are
// used again, so a group still alive is simply overwritten.
void ImpBaseParticle::startGroup(GroupDS& g)
{
    const ParticleParams& p = params_;
    g.anim.start(&animBlock_);
    if (kind_ == ParticleKind::Gather) {
        startGather(g);
        return;
    }
    // This magnitude is multiplied in again per head below. With a direction of 4096, a base of
    // 2048 and no range, the group gets 2048 and each head 1024.
    g.acceleration = mulVec(p.accelDirection, drawRange(p.accelBase, p.accelRange));
    // Uses the trail without looking at FLAG_TRAILS. This matches the slots laid out in setup
    // because validate refuses a record that has a trail but lacks the flag.
    const u32 per = u32{p.trail} + 1;
    for (u32 h = 0; h < g.heads; ++h) {
        ParticleDS& part = particles_[g.first + h * per];
        FixedVec3 pos{drawSpread(p.spread[0]), drawSpread(p.spread[1]), drawSpread(p.spread[2])};
        // Negative spreads wrap into the 16-bit angle circle: -1 becomes 65535, one step short of
        // a full turn.
        const u16 angles[3] = {static_cast<u16>(drawSpread(p.angleSpread[0])), static_cast<u16>(drawSpread(p.angleSpread[1])),
                               static_cast<u16>(drawSpread(p.angleSpread[2]))};
        FixedMatrix43 launch;
        ds::math::mtxRotXYZ(&launch, angles);
        // The group's acceleration is scaled by a second draw of the magnitude for each head.
        FixedVec3 accel = mulVec(&g.acceleration.x, drawRange(p.accelBase, p.accelRange));
        // A world-space emitter applies its transform once, at spawn, so moving it later leaves
        // particles already in flight alone. A local one skips this because its element carries
        // the transform.
        if (!isLocal()) {
            toWorld(pos);
            Matrix43MultVec(&accel, &rotation_, &accel);
            Matrix43Concat(&launch, &rotation_, &launch);
        }
        FixedVec3 vel = mulVec(p.direction, drawRange(p.speedBase, p.speedRange));
        Matrix43MultVec(&vel, &launch, &vel);
        part.position = pos;
        part.velocity = vel;
        part.acceleration = accel;
        part.swirlRadius = p.swirlRadius;
        part.swirlAngle = static_cast<u16>(ds::rand32(65535));
        part.sizeScale = drawRange(p.sizeBase, p.sizeRange);
        // Generic so that one body serves both engine record types; only one of large_ and small_
        // is allocated for a given kind.
        auto place = [&](auto* engine) {
            auto& e = engine[part.engine];
            e.x = pos.x;
            e.y = pos.y;
            e.z = pos.z;
            setHalf(e, part.sizeScale, part.sizeScale);
            e.cullMode = kShown;
            // Every particle, follower or head, takes its own id at each start, so a group of 4
            // heads with a trail of 5 uses 24 of the 43 ids.
            e.polygonId = nextPolygonId();
            for (u32 f = 1; f < per; ++f) {
                auto& follower = engine[particles_[g.first + h * per + f].engine];
                follower.cullMode = kHidden;
                follower.polygonId = nextPolygonId();
            }
        };
        if (large_) place(large_);
        else place(small_);
    }
    g.polygonMode = kShown;
    g.age = 0;
    g.active = 1;
}

// Aims each head at the origin from a random spawn point. The running position lives in the engine
// record, not in part.position, and distance is how far the head may travel before integrateGather
// stops it.
void ImpBaseParticle::startGather(GroupDS& g)
{
    const ParticleParams& p = params_;
    const u32 per = u32{p.trail} + 1;
    for (u32 h = 0; h < g.heads; ++h) {
        ParticleDS& part = particles_[g.first + h * per];
        FixedVec3 pos{};
        for (int i = 0; i < kSpawnDraws; ++i) {
            pos = {drawSpread(p.spread[0]), drawSpread(p.spread[1]), drawSpread(p.spread[2])};
            // A nonzero sum proves that at least one component is nonzero, which gives the
            // normalisation below a direction. It also redraws points such as (100, -100, 0).
            if (addw(addw(pos.x, pos.y), pos.z) != 0) break;
        }
        if (!isLocal()) toWorld(pos);
        const FixedVec3 toOrigin{subw(0, pos.x), subw(0, pos.y), subw(0, pos.z)};
        FixedVec3 dir;
        VectorNormalize(&toOrigin, &dir);
        part.distance = VectorLength(&pos);
        part.velocity = mulVec(&dir.x, p.gatherSpeed);
        part.acceleration = mulVec(&dir.x, p.gatherAccel);
        const u16 angles[3] = {static_cast<u16>(p.spin[0] ? ds::rand32(p.spin[0]) : 0),
                               static_cast<u16>(p.spin[1] ? ds::rand32(p.spin[1]) : 0),
                               static_cast<u16>(p.spin[2] ? ds::rand32(p.spin[2]) : 0)};
        ds::math::mtxRotXYZ(&part.spin, angles);
        part.moving = 1;
        part.travelled = 0;
        part.sizeScale = drawRange(p.sizeBase, p.sizeRange);
        ds::sys3d::ParticleRecord& e = small_[part.engine];
        e.x = pos.x;
        e.y = pos.y;
        e.z = pos.z;
        setHalf(e, part.sizeScale, part.sizeScale);
        e.cullMode = kShownGather;
        e.polygonId = nextPolygonId();
        for (u32 f = 1; f < per; ++f) {
            ds::sys3d::ParticleRecord& follower = small_[particles_[g.first + h * per + f].engine];
            follower.cullMode = kHidden;
            follower.polygonId = nextPolygonId();
        }
    }
    g.polygonMode = kShownGather;
    g.age = 0;
    g.active = 1;
}

// Advances one group by one update: tracks and ramp give the colour, trails shift by one place,
// then the heads move. With life 10 and trail 3, heads are hidden at age 10, the hiding reaches
// the last follower at age 13, and the group goes inactive on its 15th update.
template <typename Rec>
void ImpBaseParticle::updateGroup(GroupDS& g, Rec* engine)
{
    const ParticleParams& p = params_;
    g.anim.advance();
    g.anim.evaluate();
    const u32 old = g.age;
    ++g.age;
    if (old > u32{p.life} + p.trail) {
        g.active = 0;
        return;
    }
    if (g.age == p.life) g.polygonMode = kHidden;
    for (int c = 0; c < 4; ++c) {
        // The ramp is 0 before its start, then linear, then held at its end value. With start 5,
        // duration 20 and end 10, age 15 gives 10 / 20 * 10 = 5. A duration of 0 jumps straight to
        // the end value instead of dividing by it.
        if (!(p.flags & ParticleParams::FLAG_RAMP) || g.age < p.rampStart) {
            g.ramp[c] = 0;
        } else if (g.age <= u32{p.rampStart} + p.rampDuration) {
            g.ramp[c] = p.rampDuration ? static_cast<float>(p.rampEnd[c]) / p.rampDuration * static_cast<float>(g.age - p.rampStart)
                                       : static_cast<float>(p.rampEnd[c]);
        } else {
            g.ramp[c] = p.rampEnd[c];
        }
    }
    // The colour track's values feed red, blue, green, alpha; the ramp's red, green, blue, alpha.
    const float ch[4] = {clamp31(g.anim.colour[0] + g.ramp[0]), clamp31(g.anim.colour[2] + g.ramp[1]),
                         clamp31(g.anim.colour[1] + g.ramp[2]), clamp31(g.anim.colour[3] + g.ramp[3])};
    const u32 per = u32{p.trail} + 1;
    float step[4];
    // Splits the way from the head's colour to the clamped trail end into equal steps. A channel
    // of 20 with a trail end of -12 and a trail of 3 ends at 8, so the step is (20 - 8) / 4 = 3
    // and the followers get 17 and 14.
    for (int c = 0; c < 4; ++c) step[c] = (ch[c] - clamp31(ch[c] + p.trailEnd[c])) / static_cast<float>(per);
    for (u32 h = 0; h < g.heads; ++h) {
        ParticleDS* head = &particles_[g.first + h * per];
        // Runs from the tail towards the head so that each follower reads its predecessor before
        // that one is overwritten; the other way round, the whole trail would collapse onto the
        // head. The head itself moves only afterwards.
        for (u32 f = per - 1; f >= 1; --f) {
            Rec& dst = engine[head[f].engine];
            const Rec& src = engine[head[f - 1].engine];
            dst.x = src.x;
            dst.y = src.y;
            dst.z = src.z;
            copyHalf(dst, src);
            dst.s0 = src.s0;
            dst.t0 = src.t0;
            dst.s1 = src.s1;
            dst.t1 = src.t1;
            // Copying the mode makes showing and hiding travel down the trail by one follower per
            // update.
            dst.cullMode = src.cullMode;
            // Followers up to the one before the last take the stepped colours; the last one
            // keeps the colour it was made with (none) and is not drawn.
            if (f < per - 1) {
                const float stepped[4] = {ch[0] - f * step[0], ch[1] - f * step[1], ch[2] - f * step[2],
                                          ch[3] - f * step[3]};
                writeColour(dst, stepped);
            }
        }
        switch (kind_) {
        case ParticleKind::Standard: integrateStandard(g, *head, ch); break;
        case ParticleKind::Large: integrateLarge(g, *head, ch); break;
        case ParticleKind::Gather: integrateGather(g, *head, ch); break;
        }
        // Tests the alpha just written by the integrate step, already cut to a whole number, so
        // 0.9 counts as 0 here.
        Rec& e = engine[head->engine];
        // A head whose alpha is 0 stays hidden whatever the group shows.
        e.cullMode = e.alpha != 0 ? g.polygonMode : kHidden;
    }
}

// Velocity changes before position: with velocity 100 and acceleration 10 the first step moves
// 110, the next 120. The swirl offset goes only into the engine record, so part.position stays on
// the unswirled path and the offsets do not add up.
void ImpBaseParticle::integrateStandard(GroupDS& g, ParticleDS& part, const float ch[4])
{
    const ParticleParams& p = params_;
    part.swirlRadius = addw(part.swirlRadius, p.swirlRadiusStep);
    part.swirlAngle = static_cast<u16>(part.swirlAngle + (p.swirlAngleStep & 0xFFFF));
    part.velocity = addVec(part.velocity, part.acceleration);
    part.position = addVec(part.position, part.velocity);
    ds::sys3d::ParticleRecord& e = small_[part.engine];
    e.x = addw(part.position.x, FixedMul(part.swirlRadius, AngleSin(part.swirlAngle)));
    e.y = part.position.y;
    e.z = addw(part.position.z, FixedMul(part.swirlRadius, AngleCos(part.swirlAngle)));
    writeColour(e, ch);
    applyGroup(e, g, part.sizeScale);
}

// Moves the engine record directly; part.position keeps the spawn point and is not the current
// position for this kind.
void ImpBaseParticle::integrateLarge(GroupDS& g, ParticleDS& part, const float ch[4])
{
    ds::sys3d::LargeParticleRecord& e = large_[part.engine];
    writeColour(e, ch);
    applyGroup(e, g, part.sizeScale);
    part.velocity = addVec(part.velocity, part.acceleration);
    e.x = addw(e.x, part.velocity.x);
    e.y = addw(e.y, part.velocity.y);
    e.z = addw(e.z, part.velocity.z);
}

// Moves a head by its velocity, then turns position, velocity and acceleration by the same
// rotation about the origin, so it spirals while still aiming inwards. A stopped head stays at the
// origin but keeps taking size and colour.
void ImpBaseParticle::integrateGather(GroupDS& g, ParticleDS& part, const float ch[4])
{
    ds::sys3d::ParticleRecord& e = small_[part.engine];
    applyGroup(e, g, part.sizeScale);
    if (part.moving) {
        FixedVec3 pos{addw(e.x, part.velocity.x), addw(e.y, part.velocity.y), addw(e.z, part.velocity.z)};
        part.travelled = addw(part.travelled, VectorLength(&part.velocity));
        // The path length decides arrival, and a step that would reach or pass the origin is
        // replaced by the origin itself. With distance 1000 and a steady speed of 300, the fourth
        // step makes 1200 and snaps.
        if (part.travelled < part.distance) {
            part.velocity = addVec(part.velocity, part.acceleration);
            Matrix43MultVec(&part.velocity, &part.spin, &part.velocity);
            Matrix43MultVec(&part.acceleration, &part.spin, &part.acceleration);
            Matrix43MultVec(&pos, &part.spin, &pos);
        } else {
            pos = {};
            part.moving = 0;
        }
        e.x = pos.x;
        e.y = pos.y;
        e.z = pos.z;
    }
    writeColour(e, ch);
}

// ---- the emitter ----

ImpBaseParticle::~ImpBaseParticle()
{
    // May already have run through onFinish; release clears its pointers, so the second call finds
    // no element. The block retained in create is given back afterwards, as animBlock_ was
    // resolved from the record.
    release();
    if (currentServer() && record()) currentServer()->releaseBlock(record().data());
}

bool ImpBaseParticle::setup()
{
    const Record& r = record();
    if (rd32(r.data() + rec::kBody) != ParticleParams::version(kind_)) ORV_PANIC(kindSource(kind_), "Invalidate Version.");
    params_ = ParticleParams::read(kind_, r.data() + rec::kBody);
    // A live copy for setLoop to change. The trail, ramp and local flags are read from params_ and
    // stay as recorded.
    flags_ = params_.flags;
    animBlock_ = GroupAnimBlock::from(r.link(rec::kLinkA));
    texture_ = particleTexture(r);
    position_ = {};
    scale_ = {kFixedOne, kFixedOne, kFixedOne};
    Matrix43Identity(&rotation_);
    spawned_ = age_ = sinceSpawn_ = phase_ = 0;
    count_ = params_.particleCount();
    // The large kind is active from here (its start does not set it).
    if (kind_ == ParticleKind::Large) active_ = 1;
    auto* dsgl = dynamic_cast<DSGL*>(currentServer()->gl());
    if (!dsgl) return false;
    if (params_.groups) {
        groups_ = newArray<GroupDS>(params_.groups);
        particles_ = newArray<ParticleDS>(count_);
        if (kind_ == ParticleKind::Large) large_ = newArray<ds::sys3d::LargeParticleRecord>(count_);
        else small_ = newArray<ds::sys3d::ParticleRecord>(count_);
        // If any of the arrays is missing, release frees the ones that were made, so a false
        // return leaves none behind.
        if (!groups_ || !particles_ || (!large_ && !small_)) {
            release();
            return false;
        }
    }
    dsgl->setupTexture(texture_);
    // The 16-bit count loses nothing, since validate limits a record to 65535 particles.
    if (kind_ == ParticleKind::Large) element_ = dsgl->createLargeParticleElement(large_, static_cast<u16>(count_), texture_);
    else element_ = dsgl->createParticleElement(small_, static_cast<u16>(count_), texture_);
    const u32 per = (params_.flags & ParticleParams::FLAG_TRAILS) ? u32{params_.trail} + 1 : 1;
    for (u32 g = 0; g < params_.groups; ++g) {
        groups_[g].heads = params_.heads;
        // Groups lie back to back: with 4 heads and a trail of 2, group 2 starts at 2 * 4 * 3 =
        // 24.
        groups_[g].first = g * params_.heads * per;
    }
    // Links each particle to the engine record of the same index and hides it, so groups not yet
    // started do not show.
    for (u32 i = 0; i < count_; ++i) {
        particles_[i].engine = i;
        if (large_) large_[i].cullMode = kHidden;
        else small_[i].cullMode = kHidden;
    }
    return true;
}

void ImpBaseParticle::release()
{
    // The element was created over the engine arrays, so it goes before they are freed.
    if (element_) {
        if (auto* dsgl = dynamic_cast<DSGL*>(currentServer() ? currentServer()->gl() : nullptr))
            dsgl->destroyElement(element_);
        element_ = nullptr;
    }
    deleteArray(groups_);
    deleteArray(particles_);
    deleteArray(small_);
    deleteArray(large_);
    groups_ = nullptr;
    particles_ = nullptr;
    small_ = nullptr;
    large_ = nullptr;
}

bool ImpBaseParticle::onStart(IGL*)
{
    phase_ = 0;
    spawned_ = 0;
    age_ = 0;
    // Starts at the full interval so that the first emitStep releases a group at once instead of
    // waiting.
    sinceSpawn_ = params_.interval;
    if (kind_ != ParticleKind::Large) {
        active_ = 1;
        visible_ = 1;
    }
    return true;
}

bool ImpBaseParticle::update()
{
    if (!active_) return false;
    // setPosition only stores the value, so a local emitter's element follows at the next active
    // update. Rotation and scale reach the element at once.
    if (isLocal() && element_) element_->position = position_;
    if (phase_ == 0) emitStep();
    else if (phase_ == 1) drainStep();
    else ORV_PANIC(baseSource(kind_), "Invalid State.");
    return isActive();
}

void ImpBaseParticle::updateGroups()
{
    for (u32 g = 0; g < params_.groups; ++g) {
        if (!groups_[g].active) continue;
        if (large_) updateGroup(groups_[g], large_);
        else updateGroup(groups_[g], small_);
    }
}

// Starts at most one group per step and updates it in the same step. With interval 10, duration 25
// and 5 groups, groups start at steps 1, 11 and 21; the duration then ends emission and the other
// two are not started.
void ImpBaseParticle::emitStep()
{
    ++sinceSpawn_;
    ++age_;
    if (sinceSpawn_ >= params_.interval && spawned_ < params_.groups) {
        startGroup(groups_[spawned_]);
        ++spawned_;
        sinceSpawn_ = 0;
    }
    updateGroups();
    if (age_ >= params_.duration) {
        if (!(state() & STATE_STOPPING) && isLoop()) {
            // The spawn timer restarts at 0 here, not at the interval as in onStart: with interval
            // 5, the next cycle's first group comes on its fifth step.
            spawned_ = age_ = sinceSpawn_ = phase_ = 0;
        } else {
            phase_ = 1;
        }
    }
}

// Watches only the last group started: all groups share one life and trail length, so it is the
// last to end. With no groups at all the index test ends the effect at once and keeps the null
// array from being read.
void ImpBaseParticle::drainStep()
{
    updateGroups();
    const u32 last = spawned_ ? spawned_ - 1u : 0u;
    if (last >= params_.groups || !groups_[last].active) {
        queueEnd();
        active_ = 0;
    }
}

void ImpBaseParticle::setVisible(bool v)
{
    visible_ = v ? 1 : 0;
    if (element_) element_->visible = visible_;
}

// Takes effect when emitStep next reaches the duration; switching it off lets the current cycle
// finish and then drain.
void ImpBaseParticle::setLoop(bool on)
{
    flags_ = on ? (flags_ | ParticleParams::FLAG_LOOP) : (flags_ & ~ParticleParams::FLAG_LOOP);
}

void ImpBaseParticle::setPosition(const Fixed32* x, const Fixed32* y, const Fixed32* z) { position_ = {*x, *y, *z}; }
void ImpBaseParticle::setPosition(const FixedVec3* p) { position_ = *p; }
void ImpBaseParticle::getPosition(Fixed32* x, Fixed32* y, Fixed32* z)
{
    *x = position_.x;
    *y = position_.y;
    *z = position_.z;
}

void ImpBaseParticle::setRotation(const AngleIndex* x, const AngleIndex* y, const AngleIndex* z)
{
    const u16 a[3] = {*x, *y, *z};
    ds::math::mtxRotXYZ(&rotation_, a);
    if (isLocal() && element_) element_->matrix = rotation_;
}

void ImpBaseParticle::setRotation(const FixedMatrix43* m)
{
    rotation_ = *m;
    if (isLocal() && element_) element_->matrix = rotation_;
}

void ImpBaseParticle::setScale(const Fixed32* x, const Fixed32* y, const Fixed32* z)
{
    const FixedVec3 s{*x, *y, *z};
    setScale(&s);
}

void ImpBaseParticle::setScale(const FixedVec3* s)
{
    scale_ = *s;
    if (!element_) return;
    element_->scale = scale_;
    // Only local emitters scale positions in the element; for the others toWorld has already
    // scaled the spawn point, and doing both would apply it twice.
    if (isLocal()) element_->positionScale = scale_;
}

// ---- factories ----

IObject* ParticleFactory::create(const Record& record, u32)
{
    ImpBaseParticle* o = nullptr;
    switch (kind_) {
    case ParticleKind::Standard: o = newOne<ImpParticleDS>(); break;
    case ParticleKind::Large: o = newOne<ImpParticleLargeDS>(); break;
    case ParticleKind::Gather: o = newOne<ImpParticleGatherDS>(); break;
    }
    if (!o) return nullptr;
    o->setRecord(record);
    // Retained before setup because deleting the object after a failure runs the destructor, which
    // releases the block; the two calls must stay paired.
    currentServer()->retainBlock(record.data(), 1);
    if (!o->setup()) {
        deleteObject(o);
        return nullptr;
    }
    return o;
}

void ParticleFactory::prepare(const Record& record)
{
    // Block offsets are resolved on each use; only the texture is registered here.
    if (IVramManager* v = currentServer()->vram()) v->registerTexture(particleTexture(record));
}

void ParticleFactory::release(const Record& record)
{
    const ds::Texture t = particleTexture(record);
    if (!t) return;
    if (IVramManager* v = currentServer()->vram()) v->releaseTexture(t);
    // The key the record took when an object set it up goes with the registration.
    t.release();
}

// Refuses records that setup and the update steps could not handle. The size test comes first
// because the version and parameters are read straight from the bytes.
bool ParticleFactory::validate(const Record& record) const
{
    if (record.size() < rec::kBody + ParticleParams::blockSize(kind_)) return false;
    const u8* p = record.data() + rec::kBody;
    if (rd32(p) != ParticleParams::version(kind_)) return false;
    const ParticleParams params = ParticleParams::read(kind_, p);
    // Trails must be allocated to be drawn; the element counts in 16 bits.
    if (!(params.flags & ParticleParams::FLAG_TRAILS) && params.trail != 0) return false;
    // Multiplied in 64 bits, as three 16-bit factors can overflow 32. With 100 groups and 40
    // heads, a trail of 15 gives 64000 and passes, while 16 gives 68000 and is refused.
    if (u64{params.groups} * params.heads * (u32{params.trail} + 1) > 0xFFFF) return false;
    // A gathering head is drawn again until its spawn point is off the origin: with no
    // spread at all that would never end.
    if (kind_ == ParticleKind::Gather && params.spread[0] == 0 && params.spread[1] == 0 && params.spread[2] == 0)
        return false;
    const u32 animAt = record.word(rec::kLinkA);
    const u32 texAt = record.word(rec::kLinkB);
    if (animAt == 0 || texAt == 0) return false;
    if (!anim::checkBlock(record.package + animAt, record.packageSize - animAt)) return false;
    return ds::Texture::isTexture(record.package + texAt, record.packageSize - texAt);
}

}  // namespace eld
