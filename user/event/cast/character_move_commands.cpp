/*
 * These script commands move and turn cast characters by attaching strategies to them, and they
 * wait for or stop those strategies. A handler reads its operands, leaves on a fault, resolves the
 * cast ids, fills a parameter block and adds the strategy to the character's holder. Absolute and
 * relative moves share moveWithFacing, and the four turns to an angle or point share readTurnTail
 * and turnTo. The wait commands look for running strategies by kind, so they also see strategies
 * attached by other commands.
 */
#include "user/event/cast/character_move_commands.h"

#include "platform/base/panic.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/utility/ds_random.h"
#include "user/egs/utility/egs_utility.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/script_machine.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_kinds.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/character_move_commands";
constexpr s32 kFirstFree = object::StrategyHolder::kFirstFreeOfFour;
// The random walk goes into this fixed slot, while the other strategies here are added with
// kFirstFree.
constexpr s32 kWanderSlot = 4;
constexpr s32 kFacingFrames = 5;
constexpr Fixed32 kDefaultWanderRadius = 0x1E000;  // 30.0
constexpr u32 kRandomAxis = 4096;
constexpr s32 kTurningMotion = static_cast<s32>(object::kMotionTurn);
constexpr s32 kAfterTurnMotion = static_cast<s32>(object::kMotionStand);
constexpr u32 kNoAngle = 0xFFFFFFFFu;

using object::CharacterObject;

// Attaches the linear move and, unless the character keeps its facing, a short turn
// toward the destination.
void moveWithFacing(CharacterObject* o, const FixedVec3& destination, s32 frames)
{
    object::OSLinerMoveByFrame::Parameter move;
    move.target = destination;
    move.frames = frames;
    o->strategies.add(new object::OSLinerMoveByFrame(o, move), kFirstFree);
    // The flag is the one switched by setFixedTurn; with it set, the character slides to the
    // destination without turning.
    if (o->hasTalkFlags(object::kTalkKeepFacing)) return;
    // Read after the move was attached: a move under one frame has already placed it.
    const FixedVec3 from = o->moGetPosition();
    const u32 yaw = egsAngleToPoint(&from, &destination);
    // Without a usable direction only the move is kept, and the character goes on facing as
    // before.
    if (yaw == kNoAngle) return;
    object::OSRotationByFrame::Parameter turn;
    // initParameter has to run first, because only y and frames are filled in here and the other
    // fields, the motions among them, keep the values it sets.
    object::OSRotationByFrame::initParameter(&turn);
    turn.y = static_cast<s32>(yaw);
    // The turn length does not depend on the move: during a 60-frame move the character has turned
    // after the first 5 frames.
    turn.frames = kFacingFrames;
    o->strategies.add(new object::OSRotationByFrame(o, turn), kFirstFree);
}

void moveAbsolute(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 to{c.readS32(), c.readS32(), c.readS32()};
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    moveWithFacing(o, to, frames);
}

void moveRelative(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 baseId = c.readU16();
    const FixedVec3 offset{c.readS32(), c.readS32(), c.readS32()};
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    // The base goes through the general id lookup, so it may be an object other than a character.
    const s32 base = morvoResolveCastId(baseId);
    if (!o || base < 0) return;
    // The base position is read once, so the destination does not follow a base that moves later.
    // A base at x 0x5000 with an offset of 0x1000 gives a target x of 0x6000.
    const FixedVec3& at = morvoGetCastObject(base)->moGetPosition();
    moveWithFacing(o, {at.x + offset.x, at.y + offset.y, at.z + offset.z}, frames);
}

bool busy(const CharacterObject* o, u32 kind)
{
    // All slots are searched because a strategy added with kFirstFree may sit in any one of
    // several.
    return o->strategies.isRunning(kind, object::StrategyHolder::kAllSlots);
}

void moveEndAutoIdle(VMContext& c)
{
    const u16 castId = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // Three kinds of linear move hold the script; a turn that is still running does not. An id
    // without a character has already returned, so it never blocks.
    if (busy(o, object::kOSLinerMoveByFrame) || busy(o, object::kOSLinearMoveByFrame) ||
        busy(o, object::kOSLinearMoveFixedAndRelative))
        c.yield();
}

void moveStartRandom(VMContext& c)
{
    const u16 castId = c.readU16();
    c.readU8();
    const u8 radius = c.readU8();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    auto* player =
        static_cast<CharacterObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    object::OSRandomWalk::Parameter p;
    object::OSRandomWalk::initParameter(&p);
    const FixedVec3 centre = o->moGetPosition();
    p.centreX = centre.x;
    p.centreY = centre.y;
    p.centreZ = centre.z;
    // The operand is in whole units: 10 becomes 0xA000, which is 10.0 with 12 fraction bits. 0
    // selects the default radius.
    p.range = radius != 0 ? static_cast<s32>(radius) << 12 : kDefaultWanderRadius;
    // May be null when no player object is found; the overlap test below is then skipped.
    p.keepClear = player;
    if (player) {
        // Two spheres touch when their centres are closer than the sum of their radii. With radii
        // of 0x1000 each the reach is 0x2000, so a distance of 0x1800 counts as overlapping.
        const Fixed32 reach = o->touchSphere.radius + player->touchSphere.radius;
        if (VectorDistance(&player->moGetPosition(), &centre) < reach) {
            // Standing inside the player: step out in a random direction first.
            FixedVec3 d{static_cast<s32>(ds::rand32(kRandomAxis)), 0, static_cast<s32>(ds::rand32(kRandomAxis))};
            FixedVec3 n{};
            VectorNormalize(&d, &n);
            FixedVec3 out;
            // Places the character one reach away from the player along n. As d.y is 0, the offset
            // is level and the result takes the player's height.
            VectorMultAdd(reach, &n, &player->moGetPosition(), &out);
            // The centre was copied before this step, so the wander stays centred on the spot
            // where the character stood at first.
            o->moSetPosition(out);
        }
    }
    o->strategies.add(new object::OSRandomWalk(o, p), kWanderSlot);
}

// The turn commands share their tail: frames, an ignored word, and the no-motion byte.
struct TurnTail {
    u16 frames;
    bool motions;
};

// Has to be called after the command's own operands, because these fields come last in the script.
// The byte is inverted: 0 means the motions are played.
TurnTail readTurnTail(VMContext& c)
{
    TurnTail t;
    t.frames = c.readU16();
    c.readU32();
    t.motions = c.readU8() == 0;
    return t;
}

void turnTo(CharacterObject* o, u32 yaw, const TurnTail& t)
{
    object::OSRotationByFrame::Parameter p;
    object::OSRotationByFrame::initParameter(&p);
    // Keeps the angle within one full turn of 0x10000: a facing of 0xF000 plus a turn of 0x2000
    // gives 0x11000, which becomes 0x1000.
    p.y = static_cast<s32>(yaw & 0xFFFF);
    p.frames = t.frames;
    // Without motions, the two fields keep what initParameter put there.
    if (t.motions) {
        p.turningMotion = kTurningMotion;
        p.afterMotion = kAfterTurnMotion;
    }
    o->strategies.add(new object::OSRotationByFrame(o, p), kFirstFree);
}

void turnAbsolute(VMContext& c)
{
    const u16 castId = c.readU16();
    const s32 angle = c.readS32();
    const TurnTail t = readTurnTail(c);
    if (c.faulted()) return;
    if (CharacterObject* o = morvoGetCastCharacter(castId)) turnTo(o, morvoFixedDegreesToAngle(angle), t);
}

void turnRelative(VMContext& c)
{
    const u16 castId = c.readU16();
    const s32 angle = c.readS32();
    const TurnTail t = readTurnTail(c);
    if (c.faulted()) return;
    // The addition is unsigned, so a sum past the range wraps without overflow and turnTo cuts it
    // down to 16 bits.
    if (CharacterObject* o = morvoGetCastCharacter(castId))
        turnTo(o, static_cast<u32>(o->rotation[1]) + morvoFixedDegreesToAngle(angle), t);
}

void turnLookPosition(VMContext& c)
{
    const u16 castId = c.readU16();
    const FixedVec3 point{c.readS32(), c.readS32(), c.readS32()};
    const TurnTail t = readTurnTail(c);
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    turnTo(o, egsAngleToPoint(&o->moGetPosition(), &point), t);
}

void turnLookCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 targetId = c.readU16();
    const TurnTail t = readTurnTail(c);
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    const s32 target = morvoResolveCastId(targetId);
    if (!o || target < 0) return;
    // The angle is worked out once, from where the target stands now; turnTargetCharacter hands
    // over the target object itself instead.
    const FixedVec3& point = morvoGetCastObject(target)->moGetPosition();
    turnTo(o, egsAngleToPoint(&o->moGetPosition(), &point), t);
}

void turnTargetCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 targetId = c.readU16();
    const u16 frames = c.readU16();
    const u32 flag = c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    CharacterObject* target = morvoGetCastCharacter(targetId);
    if (!o || !target) return;
    o->strategies.add(new object::OSGazeService(o, target, frames, flag != 0 ? 1 : 0), kFirstFree);
}

void turnStartLoop(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 speed = c.readU16();
    const s32 value = c.readS32();
    c.readU8();
    if (c.faulted()) return;
    if (CharacterObject* o = morvoGetCastCharacter(castId))
        o->strategies.add(new object::OSEverLastingSpin(o, speed, value, 0), kFirstFree);
}

// Stricter than the lookup used by the other commands: an id that does not resolve, or that names
// no character, is fatal instead of being skipped. The result is therefore never null, and the
// callers use it without a check.
CharacterObject* requiredCharacter(u16 castId)
{
    const s32 id = morvoResolveCastId(castId);
    if (id < 0) ORV_PANIC(kSrc, "invalid player index");
    auto* o = static_cast<CharacterObject*>(object::findMapObjectById(id, CharacterObject::classTypeId()));
    if (!o) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    return o;
}

void stopTurnLoop(VMContext& c)
{
    const u16 castId = c.readU16();
    if (c.faulted()) return;
    // Names only the spin kind, in whichever slot it sits, so this command does not ask for moves
    // or turns to stop.
    requiredCharacter(castId)->strategies.stop(object::kOSEverLastingSpin, object::StrategyHolder::kAllSlots, false);
}

void turnEndWait(VMContext& c)
{
    const u16 castId = c.readU16();
    if (c.faulted()) return;
    // The short turn that a move attaches is of this kind too, so the wait also covers it. Gazes
    // and endless spins are other kinds and do not hold the script.
    if (busy(requiredCharacter(castId), object::kOSRotationByFrame)) c.yield();
}
}  // namespace

void registerCharacterMoveCommands(CommandTable& t)
{
    t.rows[kOpMoveRelative] = moveRelative;
    t.rows[kOpMoveEndAutoIdle] = moveEndAutoIdle;
    t.rows[kOpMoveStartRandom] = moveStartRandom;
    t.rows[kOpStopTurnLoop] = stopTurnLoop;
    t.rows[kOpTurnEndWait] = turnEndWait;
    t.rows[kOpTurnAbsolute] = turnAbsolute;
    t.rows[kOpTurnRelative] = turnRelative;
    t.rows[kOpTurnLookPosition] = turnLookPosition;
    t.rows[kOpTurnLookCharacter] = turnLookCharacter;
    t.rows[kOpTurnStartLoop] = turnStartLoop;
    t.rows[kOpTurnTargetCharacter] = turnTargetCharacter;
    t.rows[kOpMoveAbsolute] = moveAbsolute;
}

}  // namespace evt
