// Effects put on fighters and on the battlefield, flights along an arc, and the small
// presentation services the behaviours call at chosen motion frames.
#include <cmath>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/fx32.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl {

namespace {
// Creates effects, ties them to fighters and moves the flying ones. An attached effect's handle is
// stored in a free reserve slot of a fighter, and the attach functions return -1 if there is none,
// leaving the effect with the caller. The frame-based services compare the current motion frame
// with an expected one and act only on a match, so behaviours can call them every frame. Flights
// are kept in a small slot array, filled by startFlight and advanced and freed by updateFlights.
constexpr const char* kSrc = "user/battle/battle_behavior";
constexpr Fixed32 kPlayerSideX = 24 * 4096;
constexpr Fixed32 kMonsterSideX = -25 * 4096;
constexpr s16 kGuardPackage = 240;
constexpr s16 kGuardNumber = 1;
constexpr s16 kLaunchNumber = 3;
constexpr s16 kFlyNumber = 4;
constexpr s16 kImpactNumber = 5;
constexpr s32 kFlightWait = 6;
// Flight progress runs from 0 to 4096. Seven steps of 532 reach 3724 and the eighth is capped at
// 4096, so the flight takes eight calls.
constexpr Fixed32 kFlightStep = 532;
constexpr Fixed32 kFlightEnd = 4096;
constexpr Fixed32 kFlightPeak = 40 * 4096;
constexpr s32 kAltSoundGroup = 105;
constexpr s32 kGuardSoundGroup = 101;
constexpr s32 kGuardSoundNumber = 3;
constexpr s32 kReactFlag = 25;

// Bytes 6 and 7 hold the effect package, low byte first: 0x2C and 0x01 give 300.
s16 idsPackage(const u8 ids[12]) { return static_cast<s16>(ids[6] | (ids[7] << 8)); }

// Fixed-point product rounded to nearest, with a 64-bit intermediate: 6144 (1.5) times 2048 (0.5)
// gives 3072 (0.75).
Fixed32 mulFx(Fixed32 a, Fixed32 b) { return static_cast<Fixed32>((static_cast<s64>(a) * b + 2048) >> 12); }
}  // namespace

// Kind 0 places the effect at the fighter's hit point, 1 below that point on the ground, and 2 at
// the fighter's position on the ground; other values halt. On -1 the effect has not been attached
// or destroyed, so the caller has to dispose of it.
s32 BattleBehavior::attachToFighter(BaseBattleCharacter& f, s32 handle, s32 attachKind, bool jitter)
{
    if (attachKind < 0 || attachKind > 2) OS_PanicHalt(kSrc, __LINE__, "invalid position.");
    const s32 slot = f.findFreeReserve();
    if (slot < 0 || handle < 0) return -1;
    f.setReserve(static_cast<u32>(slot), handle);
    FixedVec3 p{};
    if (attachKind == 2) {
        if (!f.getPosition(&p)) {
            if (const FixedVec3* home = f.getHomePosition()) p = *home;
        }
        p.y = 0;
    } else {
        // Jitter is passed on for kind 0 only; ground effects are placed without it.
        f.getHitPoint(&p, attachKind == 0 && jitter);
        if (attachKind == 1) p.y = 0;
    }
    if (m_services.effects) m_services.effects->setPosition(handle, p.x, p.y, p.z);
    return handle;
}

s32 BattleBehavior::attachAtPosition(BaseBattleCharacter& f, s32 handle, const FixedVec3& position)
{
    const s32 slot = f.findFreeReserve();
    if (slot < 0 || handle < 0) return -1;
    f.setReserve(static_cast<u32>(slot), handle);
    if (m_services.effects) m_services.effects->setPosition(handle, position.x, position.y, position.z);
    return handle;
}

// Package 0 with number 0 means no effect is wanted, which counts as success. False covers both
// the wrong frame and an effect that could not be created or attached.
bool BattleBehavior::placeTargetEffect(s32 frame, s32 expected, s16 package, s16 number, BaseBattleCharacter* t,
                                       s32 attachKind)
{
    if (!t || frame != expected) return false;
    if (package == 0 && number == 0) return true;
    if (!m_services.effects) return false;
    const s32 handle = m_services.effects->create(package, number);
    if (handle == BattleEffect::kNoHandle) return false;
    if (attachToFighter(*t, handle, attachKind, false) < 0) {
        m_services.effects->destroy(handle);  // no free slot: nothing is placed
        return false;
    }
    return true;
}

bool BattleBehavior::placeHitEffect(s32 frame, s32 expected, s16 package, s16 number, BaseBattleCharacter* t,
                                    s32 attachKind, bool jitter, bool enabled)
{
    if (!t || frame != expected) return false;
    if (!enabled) return true;
    if (package == 0 && number == 0) return true;
    // A guarded hit shows the guard effect instead of its own. This comes after the test for 0 and
    // 0, so a hit without an effect does not gain one by being guarded.
    if (t->isBattleFlag(play::kFlagGuards) || t->isBattleFlag(play::kFlagGuards1) ||
        t->isBattleFlag(play::kFlagGuards2)) {
        package = kGuardPackage;
        number = kGuardNumber;
    }
    if (!m_services.effects) return false;
    const s32 handle = m_services.effects->create(package, number);
    if (handle == BattleEffect::kNoHandle) return false;
    if (attachToFighter(*t, handle, attachKind, jitter) < 0) {
        m_services.effects->destroy(handle);
        return false;
    }
    return true;
}

// Creates a single effect shared by all targets: each target with a free slot stores the same
// handle. The handle is returned even if no target had room for it.
s32 BattleBehavior::createOnTargets(s16 package, s16 number, BaseBattleCharacter& actor)
{
    if (package == 0 && number == 0) return -1;
    if (!m_services.effects) return -1;
    const s32 handle = m_services.effects->create(package, number);
    if (handle == BattleEffect::kNoHandle) return -1;
    for (s16 id : actor.currentAction.targets) {
        BaseBattleCharacter* t = fighter(id);
        if (!t) continue;
        const s32 slot = t->findFreeReserve();
        if (slot < 0) continue;
        t->setReserve(static_cast<u32>(slot), handle);
        // The effect goes to the target's side of the field, x 24 for the party and -25 for
        // monsters. Each target sets the position again, so the last one with a free slot decides.
        m_services.effects->setPosition(handle, t->isPartyMember() ? kPlayerSideX : kMonsterSideX, 0, 0);
    }
    return handle;
}

bool BattleBehavior::placeAtPositionRecord(s32 handle, u32 parameter, s32 side)
{
    if (!m_services.records || !m_services.effects) return false;
    const s32 layout = m_services.battle ? m_services.battle->layout() : 0;
    PositionEntry entry;
    if (!m_services.records->position(parameter, layout, side, &entry)) return false;
    m_services.effects->setPosition(handle, entry.position.x, entry.position.y, entry.position.z);
    m_services.effects->setRotationY(handle, entry.facing);
    return true;
}

bool BattleBehavior::placeByPositionRecord(s32 handle, u32 parameter, BaseBattleCharacter& actor)
{
    // The first target that resolves to a fighter supplies the side; with none, -1 goes into the
    // record lookup.
    s32 side = -1;
    for (s16 id : actor.currentAction.targets) {
        if (BaseBattleCharacter* t = fighter(id)) {
            side = t->getActorTag();
            break;
        }
    }
    return placeAtPositionRecord(handle, parameter, side);
}

bool BattleBehavior::anyFlight() const
{
    for (const Flight* f : m_flights) {
        if (f) return true;
    }
    return false;
}

// Returns false when all six slots are taken. The slot owns the new flight until updateFlights
// deletes it on landing. Both end points are read now, so fighters moving later do not bend the
// path.
bool BattleBehavior::startFlight(const u8 ids[12], BaseBattleCharacter& destination, BaseBattleCharacter& origin)
{
    u32 slot = kFlightSlots;
    for (u32 i = 0; i < kFlightSlots; ++i) {
        if (!m_flights[i]) {
            slot = i;
            break;
        }
    }
    if (slot == kFlightSlots) return false;
    Flight* f = new Flight;
    f->destination = &destination;
    f->origin = &origin;
    std::memcpy(f->ids, ids, sizeof f->ids);
    origin.getHitPoint(&f->start, false);
    destination.getHitPoint(&f->end, false);
    m_flights[slot] = f;
    if (m_services.effects) {
        const s32 launch = m_services.effects->create(idsPackage(ids), kLaunchNumber);
        if (launch != BattleEffect::kNoHandle) attachAtPosition(origin, launch, f->start);
    }
    return true;
}

// A flight waits six calls before its flying effect appears, then needs eight more to arrive, so
// the impact comes on the 14th. The launch, flying and impact effects all take reserve slots of
// the origin fighter.
void BattleBehavior::updateFlights()
{
    for (Flight*& f : m_flights) {
        if (!f) continue;
        const s16 package = idsPackage(f->ids);
        if (f->phase == 0) {
            if (++f->frameCounter >= kFlightWait) {
                if (m_services.effects) {
                    const s32 h = m_services.effects->create(package, kFlyNumber);
                    if (h != BattleEffect::kNoHandle) {
                        f->handle = static_cast<s16>(h);
                        attachAtPosition(*f->origin, h, f->start);
                    }
                }
                f->phase = 1;
            }
            continue;
        }
        f->progress += kFlightStep;
        if (f->progress > kFlightEnd) f->progress = kFlightEnd;
        // From the fourth step (2128) on, the arc is measured from the target's height, so the
        // effect comes down at the right level. The change falls near the top, where the starting
        // height has almost no influence.
        if (f->progress >= kFlightEnd / 2) f->start.y = f->end.y;
        const AngleIndex dir = static_cast<AngleIndex>(AngleAtan2(f->end.x - f->start.x, f->end.z - f->start.z));
        // Squares need 64 bits: a gap of 30 units is 122880, and its square is far beyond 32 bits.
        // The root is again in fixed point, so no shift follows.
        const s64 dx = f->end.x - f->start.x;
        const s64 dz = f->end.z - f->start.z;
        const Fixed32 distance = static_cast<Fixed32>(std::sqrt(static_cast<double>(dx * dx + dz * dz)));
        const Fixed32 travelled = mulFx(distance, f->progress);
        FixedVec3 p;
        // Each position is worked out from the unchanged starting x and z, so rounding errors do
        // not add up along the way.
        p.x = f->start.x + mulFx(travelled, AngleSin(dir));
        p.z = f->start.z + mulFx(travelled, AngleCos(dir));
        // Progress 4096 becomes 32768, half a turn, so the sine rises from 0 to 1 and falls back
        // to 0. At the top the height is 40 units, whatever the starting height.
        const AngleIndex arc = static_cast<AngleIndex>(f->progress * 8);
        p.y = f->start.y + mulFx(AngleSin(arc), kFlightPeak - f->start.y);
        f->position = p;
        if (m_services.effects && f->handle >= 0) m_services.effects->setPosition(f->handle, p.x, p.y, p.z);
        if (f->progress >= kFlightEnd) {
            if (m_services.effects) {
                const s32 impact = m_services.effects->create(package, kImpactNumber);
                if (impact != BattleEffect::kNoHandle) attachAtPosition(*f->origin, impact, f->end);
            }
            f->landed = 1;
            // The loop variable is a reference to the slot, so setting it to null frees the slot
            // for another flight.
            delete f;
            f = nullptr;
        }
    }
}

void BattleBehavior::playSE(s32 group, s32 number, bool stopSame)
{
    if (m_services.battle) m_services.battle->playSE(group, number, stopSame);
}

// Pair sound comes first, then the alternative sound, then the guard sound, and last the group and
// number passed in. True means the frame matched, even if there is no battle service to play
// anything.
bool BattleBehavior::playHitSound(s32 frame, s32 expected, s32 group, s32 number, bool guarded, s32 pairIndex,
                                  bool usePairSound, bool useAltSound, bool stopSameFirst)
{
    if (frame != expected) return false;
    if (usePairSound) {
        if (m_services.battle) m_services.battle->playPairSE(pairIndex);
        return true;
    }
    if (useAltSound) {
        group = kAltSoundGroup;
        number = 0;
    } else if (guarded) {
        group = kGuardSoundGroup;
        number = kGuardSoundNumber;
    }
    playSE(group, number, stopSameFirst);
    return true;
}

bool BattleBehavior::reactAtFrame(s32 frame, s32 expected, BaseBattleCharacter* f)
{
    if (!f || f->isBattleFlag(kReactFlag) || frame != expected) return false;
    return react(f);
}

// True means the reaction is dealt with, not that a motion was started: a fighter with condition 4
// or 12, or the one performing the action, is accepted without calling hook33. A missing fighter
// or one with the react flag set gives false.
bool BattleBehavior::react(BaseBattleCharacter* f)
{
    if (!f || f->isBattleFlag(kReactFlag)) return false;
    const bool transformed = f->hasCondition(4) || f->hasCondition(12);
    if (transformed || (m_request && f == m_request->actor)) return true;
    f->hook33();
    return true;
}

void BattleBehavior::flashWhite() { m_flash.setFlash(1, 3, 0x7FFF); }

}  // namespace btl
