/*
 * Moves, turns, fades or spins one character a frame at a time. The constructors check the target
 * and most work out a fixed step per frame; osUpdate() applies it and sets finished at the end,
 * after which the owner deletes the strategy. The plain spin and an endless gaze do not finish by
 * themselves. The random walk owns a move and a turn strategy of its own and drives them as the
 * holder drives its slots.
 */
#include "user/world/object/strategy_kinds.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/world/object/character_models.h"
#include "user/egs/utility/egs_utility.h"
#include "user/world/object/character_object.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/strategy_kinds";

CharacterModels& cm() { return characterModels(); }

void place(CharacterObject* c, const FixedVec3& p)
{
    c->moSetPosition(p);
    // Object and model each hold a position, so both are written; without a model only the object
    // moves.
    if (c->modelIndex >= 0) cm().setPosition(c->modelIndex, &p);
}

void face(CharacterObject* c, s32 y)
{
    // The mask wraps steps past either end of the circle: -1 becomes 65535.
    c->rotation[1] = y & 0xFFFF;
    c->applyRotation();
}

FixedVec3 divided(const FixedVec3& a, const FixedVec3& b, s32 frames)
{
    // frames must not be 0; callers test for that first. The division drops the remainder, so the
    // movers set the exact end point on their last frame: a distance of 10 in 4 frames steps by 2,
    // stands at 6 after three updates and lands on 10 with the fourth.
    return {(b.x - a.x) / frames, (b.y - a.y) / frames, (b.z - a.z) / frames};
}

bool registered(const CharacterObject* c, s32 motion)
{
    return c->modelIndex >= 0 && motion >= 0 && cm().isMotionRegistered(c->modelIndex, static_cast<u32>(motion));
}

void startLooping(const CharacterObject* c, u32 motion, int blend)
{
    if (c->modelIndex >= 0) cm().startMotion(c->modelIndex, motion, true, blend);
}

void requireTarget(const CharacterObject* c)
{
    if (!c) ORV_PANIC(kSrc, "Pointer must not be NULL (obj_)");
}
}  // namespace

// ---- kind 0

OSLinerMoveByFrame::OSLinerMoveByFrame(CharacterObject* target, const Parameter& p)
    : ObjectStrategy(target), m_target(p.target), m_frames(p.frames)
{
    requireTarget(target);
    if (m_frames < 1) {
        place(obj_, m_target);
        obj_->previousPosition = m_target;
        finished = 1;
        return;
    }
    m_step = divided(obj_->moGetPosition(), m_target, m_frames);
}

void OSLinerMoveByFrame::osUpdate()
{
    if (m_frames < 2) {
        place(obj_, m_target);
        obj_->previousPosition = m_target;
        finished = 1;
        return;
    }
    m_frames -= 1;
    FixedVec3 p;
    // Adds to the current position, so a move made by other code in between shifts the path until
    // the last frame sets the target.
    VectorAdd(&obj_->moGetPosition(), &m_step, &p);
    place(obj_, p);
}

// ---- kind 1

OSRotationByFrame::OSRotationByFrame(CharacterObject* target, const Parameter& p) : ObjectStrategy(target), m_p(p)
{
    requireTarget(target);
    // A turn without frames is not finished by that alone: its first osUpdate() still starts the
    // after-motion.
    if (m_p.frames < 1) {
        obj_->rotation[0] = m_p.x;
        obj_->rotation[1] = m_p.y;
        obj_->rotation[2] = m_p.z;
        obj_->applyRotation();
    } else {
        const s32 current = obj_->rotation[1];
        // The signed 16-bit difference finds the shorter way across the wrap. From 60000 to 1000
        // the difference of -59000 becomes 6536, so the angle increases by 6536 instead of falling
        // by 59000.
        const s16 d = static_cast<s16>(m_p.y - current);
        s32 amount;
        if (d >= 0) {
            m_p.direction = kIncreasing;
            amount = (m_p.y - current) & 0xFFFF;
        } else {
            m_p.direction = kDecreasing;
            amount = (current - m_p.y) & 0xFFFF;
        }
        m_step = amount / m_p.frames;
        if (m_p.turningMotion != -1 && registered(obj_, m_p.turningMotion))
            startLooping(obj_, static_cast<u32>(m_p.turningMotion), 5);
    }
    const bool noMotions = obj_->modelIndex < 0 || cm().getMotionCount(obj_->modelIndex) <= 0;
    if (noMotions || (m_p.afterMotion != -1 && !registered(obj_, m_p.afterMotion))) finished = 1;
}

void OSRotationByFrame::osUpdate()
{
    const s32 before = m_p.frames;
    m_p.frames -= 1;
    // The count is tested as it was before the decrement, so 5 frames give five steps and a sixth
    // call that sets the exact angle, making up for the remainder lost in m_step.
    if (before < 1) {
        obj_->rotation[1] = m_p.y & 0xFFFF;
        if (m_p.afterMotion != -1 && registered(obj_, m_p.afterMotion))
            startLooping(obj_, static_cast<u32>(m_p.afterMotion), 2);
        finished = 1;
    } else if (m_p.direction == kIncreasing) {
        obj_->rotation[1] = (obj_->rotation[1] + m_step) & 0xFFFF;
    } else {
        obj_->rotation[1] = (obj_->rotation[1] - m_step) & 0xFFFF;
    }
    obj_->applyRotation();
}

// ---- kinds 3 and 4

OSTransparencyFader::OSTransparencyFader(CharacterObject* target, const Parameter& p)
    : ObjectStrategy(target), m_target(p.target), m_frames(p.frames)
{
    requireTarget(target);
}

void OSTransparencyFader::start()
{
    if (m_frames > 0) {
        m_current = readValue();
        m_step = (m_target - m_current) / static_cast<f32>(m_frames);
        return;
    }
    writeValue(m_target);
    finished = 1;
}

void OSTransparencyFader::osUpdate()
{
    const s32 before = m_frames;
    m_frames -= 1;
    if (before < 1) {
        writeValue(m_target);
        finished = 1;
        return;
    }
    // The running value keeps the fraction that the integer setters cut off, so rounding does not
    // pile up. From 100 to 50 in 4 frames the step is -12.5 and the alpha fader writes 87, 75, 62
    // and 50; a fifth call writes the target and finishes.
    m_current += m_step;
    writeValue(m_current);
}

OSAlphaFader::OSAlphaFader(CharacterObject* target, const Parameter& p) : OSTransparencyFader(target, p) { start(); }
f32 OSAlphaFader::readValue() const
{
    // Without a model the fade reads 0 and writes nothing, but still counts down and finishes.
    return obj_->modelIndex >= 0 ? static_cast<f32>(cm().getAlphaPercent(obj_->modelIndex)) : 0.0f;
}
void OSAlphaFader::writeValue(f32 value)
{
    // Goes through s32 because converting a negative float straight to an unsigned type is
    // undefined.
    if (obj_->modelIndex >= 0) cm().setAlpha(obj_->modelIndex, static_cast<u32>(static_cast<s32>(value)));
}

OSShadowTransparencyFader::OSShadowTransparencyFader(CharacterObject* target, const Parameter& p)
    : OSTransparencyFader(target, p)
{
    start();
}
f32 OSShadowTransparencyFader::readValue() const
{
    return obj_->modelIndex >= 0 ? static_cast<f32>(cm().getShadowAlpha(obj_->modelIndex)) : 0.0f;
}
void OSShadowTransparencyFader::writeValue(f32 value)
{
    if (obj_->modelIndex >= 0) cm().setShadowAlpha(obj_->modelIndex, static_cast<s32>(value));
}

// ---- kind 6

OSLinearMoveByFrame::OSLinearMoveByFrame(CharacterObject* target, const Parameter& p) : ObjectStrategy(target), m_p(p)
{
    requireTarget(target);
    if (m_p.frames < 1) {
        place(obj_, m_p.end);
        obj_->previousPosition = m_p.end;
        finished = 1;
        return;
    }
    m_step = divided(m_p.start, m_p.end, m_p.frames);
}

void OSLinearMoveByFrame::osUpdate()
{
    m_counter += 1;
    if (m_counter >= m_p.frames) {
        place(obj_, m_p.end);
        obj_->previousPosition = m_p.end;
        finished = 1;
        return;
    }
    obj_->previousPosition = obj_->moGetPosition();
    // Worked out from the start point each time, so unlike kind 0 it overwrites position changes
    // made by other code instead of carrying them along.
    const FixedVec3 p{m_p.start.x + m_counter * m_step.x, m_p.start.y + m_counter * m_step.y,
                      m_p.start.z + m_counter * m_step.z};
    place(obj_, p);
}

// ---- kind 7

OSLinearMoveFixedAndRelative::OSLinearMoveFixedAndRelative(CharacterObject* target, const FixedVec3& start,
                                                           const FixedVec3& offset, Fixed32 speed)
    : ObjectStrategy(target), m_start(start), m_offset(offset)
{
    requireTarget(target);
    FixedVec3 n{};
    // A zero offset has no direction to normalize; n stays zero and the first update ends the
    // move.
    if (offset.x != 0 || offset.y != 0 || offset.z != 0) VectorNormalize(&offset, &n);
    m_direction = {FixedMul(n.x, speed), FixedMul(n.y, speed), FixedMul(n.z, speed)};
    // The quotient is cut to whole frames: a length of 3.0 at speed 1229 gives about 9.998, so 9
    // frames, and the ninth update lands on start plus offset. A speed of 0 or less gives 0
    // frames, so the first update jumps to the end.
    m_frames = speed > 0 ? FixedToInt(FixedDiv(VectorLength(&offset), speed)) : 0;
}

void OSLinearMoveFixedAndRelative::osUpdate()
{
    m_counter += 1;
    FixedVec3 p;
    if (m_frames <= m_counter) {
        VectorAdd(&m_start, &m_offset, &p);
        finished = 1;
    } else {
        p = {m_start.x + m_counter * m_direction.x, m_start.y + m_counter * m_direction.y,
             m_start.z + m_counter * m_direction.z};
    }
    obj_->previousPosition = p;
    place(obj_, p);
}

// ---- kind 8

OSGazeService::OSGazeService(CharacterObject* target, CharacterObject* other, u16 frames, u8 endless)
    : ObjectStrategy(target), trg_(other), m_frames(frames), m_endless(endless)
{
    requireTarget(target);
    if (!trg_) ORV_PANIC(kSrc, "Pointer must not be NULL (trg_)");
}

void OSGazeService::osUpdate()
{
    face(obj_, static_cast<s32>(egsAngleToPoint(&obj_->moGetPosition(), &trg_->moGetPosition())));
    if (m_endless) return;
    // Tested before the decrement, so a count of 2 turns the character on three calls.
    if (m_frames == 0) finished = 1;
    else m_frames -= 1;
}

// ---- kind 9

OSEverLastingSpin::OSEverLastingSpin(CharacterObject* target, u16 framesPerTurn, s32 direction, u8)
    : ObjectStrategy(target)
{
    requireTarget(target);
    if (framesPerTurn == 0) ORV_PANIC(kSrc, "spin needs at least 1 frame per turn");
    // The step is truncated: 60 frames per turn give 1092. A negative step is fine because face()
    // wraps the angle.
    m_step = 65535 / framesPerTurn;
    if (direction == 1) m_step = -m_step;
}

void OSEverLastingSpin::osUpdate() { face(obj_, obj_->rotation[1] + m_step); }

// ---- kind 5

OSRandomWalk::OSRandomWalk(CharacterObject* target, const Parameter& p)
    : ObjectStrategy(target), m_p(p), m_wait(ds::getRand16(180))
{
    requireTarget(target);
}

OSRandomWalk::~OSRandomWalk() { dropSubStrategies(); }

void OSRandomWalk::dropSubStrategies()
{
    delete m_move;
    delete m_turn;
    // The pointers double as the walk's state: osUpdate() takes two nulls as standing, so they
    // must be cleared with the delete.
    m_move = nullptr;
    m_turn = nullptr;
}

bool OSRandomWalk::blocked() const
{
    // Without a keepClear character the walk is never blocked.
    return m_p.keepClear && ds::math::isHitSphereSphere(&m_p.keepClear->talkSphere, &obj_->talkSphere);
}

void OSRandomWalk::osUpdate()
{
    // The holder goes on calling osUpdate() while paused is set, so the pause has to be honoured
    // here.
    if (paused) return;
    if (!m_move && !m_turn) {
        // The wait does not count down while the other character is too close.
        if (blocked()) return;
        m_wait -= 1;
        if (m_wait > 0) return;
        const s32 half = m_p.range / 2;
        // Only the low 16 bits survive, so the range must stay below 65536, which is 16.0 in fixed
        // point. Taking off half puts the centre in the middle: a range of 8192 draws from centre
        // - 4096 upwards.
        const u16 range = static_cast<u16>(m_p.range);
        const s32 gx = ds::getRand16(range) + m_p.centreX - half;
        const s32 gz = ds::getRand16(range) + m_p.centreZ - half;
        const FixedVec3 goal{gx, m_p.centreY, gz};
        const FixedVec3 here = obj_->moGetPosition();
        FixedVec3 offset;
        VectorSub(&goal, &here, &offset);
        // The sub-strategies use the same pool, so a walking character holds up to three units:
        // the walk, the move and the turn.
        m_move = new OSLinearMoveFixedAndRelative(obj_, here, offset, kSpeed);
        OSRotationByFrame::Parameter turn;
        OSRotationByFrame::initParameter(&turn);
        turn.y = static_cast<s32>(egsAngleToPoint(&here, &goal) & 0xFFFF);
        turn.frames = 5;
        m_turn = new OSRotationByFrame(obj_, turn);
        startLooping(obj_, kMotionWalk, 2);
        return;
    }
    if (blocked()) {
        // Marking them finished lets the code below delete them, restart the wait and play the
        // standing motion, leaving the character where it is.
        if (m_move) m_move->finished = 1;
        if (m_turn) m_turn->finished = 1;
    }
    if (m_move) {
        if (!m_move->finished) m_move->osUpdate();
        if (m_move->finished) {
            delete m_move;
            m_move = nullptr;
            m_wait = ds::getRand16(180) + 10;
            startLooping(obj_, kMotionStand, 2);
        }
    }
    if (m_turn) {
        if (!m_turn->finished) m_turn->osUpdate();
        if (m_turn->finished) {
            delete m_turn;
            m_turn = nullptr;
        }
    }
}

void OSRandomWalk::osPause()
{
    // The walk is dropped, not frozen: after osResume() the character waits again and then picks a
    // new goal.
    dropSubStrategies();
    startLooping(obj_, kMotionStand, 2);
}

void OSRandomWalk::osResume() { m_wait = ds::getRand16(180) + 30; }

}  // namespace object
