/*
 * Script commands that start world tasks reacting to the ground under a player-kind object. Two
 * templates do the work, one for sound tasks and one for effect tasks: each reads its operands,
 * resolves the cast id, fills a parameter block and creates the task type it was given.
 * attrSEPresetting stores volume and pan in a shared preset, so it has to run before the sound
 * commands it is meant for.
 */
#include "user/event/cast/attr_task_commands.h"

#include "platform/base/panic.h"
#include "user/script/script_machine.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/cast_objects.h"
#include "user/world/object/character_object.h"
#include "user/world/task/user/attr/attr_tasks.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr const char* kAlarmName = "alarm se";
constexpr const char* kAttrName = "attr se";

// The watched object must be of the player kind: the field's player or a vehicle.
object::PCObject* playerKindObject(u16 castId)
{
    const s32 id = morvoResolveCastId(castId);
    // An id that names nobody is not an error: the caller gets null and starts no task.
    if (id < 0) return nullptr;
    object::MapObject* o = morvoGetCastObject(id);
    // The static cast below depends on this check; an object of another kind is a script error and
    // panics.
    if (!o->moIsKindOf(object::PCObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion pc");
    return static_cast<object::PCObject*>(o);
}

// Operands: cast id, sound archive, sequence, ground kind, interval (read but unused by the
// traps). Volume and pan are the preset bytes as they stand now.
template <typename Task>
void bootSoundTask(VMContext& c, const char* name)
{
    const u16 castId = c.readU16();
    world::AttrSEParams p{};
    p.name = name;
    p.soundArchive = c.readU16();
    p.soundIndex = c.readU16();
    p.groundKind = c.readU16();
    p.interval = c.readU16();
    // One check covers all the reads above, and the object lookup waits for it, so a bad operand
    // never reaches the cast list.
    if (c.faulted()) return;
    p.player = playerKindObject(castId);
    if (p.player == nullptr) return;
    // The preset bytes are unsigned but are taken as signed here: 0xF6 becomes -10.
    p.volume = static_cast<s8>(morvoAttrSoundPreset().high);
    p.pan = static_cast<s8>(morvoAttrSoundPreset().low);
    // The pointer is used only for the assertion below and is not kept here.
    auto* task = new Task(p);
    ORV_ASSERT_PTR(kSrc, task);
}

// Operands: cast id, then ground kind, offset x, y, z, effect number, effect sub-index and
// interval.
template <typename Task>
void bootEffectTask(VMContext& c)
{
    const u16 castId = c.readU16();
    u32 v[7];
    // The seven operands are full 32-bit words, unlike the 16-bit ones of the sound commands.
    for (u32& x : v) x = c.readU32();
    if (c.faulted()) return;
    world::AttrEffectParams p{};
    p.name = kAttrName;
    p.player = playerKindObject(castId);
    if (p.player == nullptr) return;
    p.groundKind = static_cast<s32>(v[0]);
    p.offset = {static_cast<s32>(v[1]), static_cast<s32>(v[2]), static_cast<s32>(v[3])};
    // Effect number and sub-index keep only the low 16 bits of their words.
    p.effectId = static_cast<u16>(v[4]);
    p.effectSub = static_cast<u16>(v[5]);
    p.interval = static_cast<s32>(v[6]);
    auto* task = new Task(p);
    ORV_ASSERT_PTR(kSrc, task);
}

void attrSEPresetting(VMContext& c)
{
    const u8 high = c.readU8();
    const u8 low = c.readU8();
    // Both bytes are read before either is stored, so a fault leaves the old preset whole.
    if (c.faulted()) return;
    morvoAttrSoundPreset() = {high, low};
}

void bootAlarmAttrSE(VMContext& c) { bootSoundTask<world::WTAlarmAttrSE>(c, kAlarmName); }
void bootTrapInAttrSE(VMContext& c) { bootSoundTask<world::WTTrapInAttrSE>(c, kAlarmName); }
void bootTrapOutAttrSE(VMContext& c) { bootSoundTask<world::WTTrapOutAttrSE>(c, kAlarmName); }
void bootActionMovingAttrSE(VMContext& c) { bootSoundTask<world::WTActionMovingAttrSE>(c, kAttrName); }
void bootAlarmWalking(VMContext& c) { bootEffectTask<world::WTAlarmWalkingAttrEffect>(c); }
void bootAlarmRunning(VMContext& c) { bootEffectTask<world::WTAlarmRunningAttrEffect>(c); }
void bootAlarmWaiting(VMContext& c) { bootEffectTask<world::WTAlarmWaitingAttrEffect>(c); }

}  // namespace
AttrSoundPreset& morvoAttrSoundPreset()
{
    // Lives for the whole run, so a preset stays in force until the next one replaces it.
    static AttrSoundPreset preset;
    return preset;
}

void registerAttrTaskCommands(CommandTable& t)
{
    t.rows[kOpAttrSEPresetting] = attrSEPresetting;
    t.rows[kOpBootAlarmAttrSE] = bootAlarmAttrSE;
    t.rows[kOpBootTrapInAttrSE] = bootTrapInAttrSE;
    t.rows[kOpBootTrapOutAttrSE] = bootTrapOutAttrSE;
    t.rows[kOpBootActionMovingAttrSE] = bootActionMovingAttrSE;
    t.rows[kOpBootAlarmWalkingAttrEffect] = bootAlarmWalking;
    t.rows[kOpBootAlarmRunningAttrEffect] = bootAlarmRunning;
    t.rows[kOpBootAlarmWaitingAttrEffect] = bootAlarmWaiting;
}

}  // namespace evt
