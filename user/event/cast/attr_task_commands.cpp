#include "user/event/cast/attr_task_commands.h"

#include "platform/base/panic.h"
#include "user/event/main/script_machine.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/standin/cast_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/task/standin/presentation_tasks.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr const char* kAlarmName = "alarm se";
constexpr const char* kAttrName = "attr se";

using world::AttrTaskKind;

// The watched object must be of the player kind: the field's player or a vehicle.
object::MapObject* playerKindObject(u16 castId)
{
    const s32 id = morvoResolveCastId(castId);
    if (id < 0) return nullptr;
    object::MapObject* o = standinGetCastObject(id);
    const world::WorldStateContext* root = world::wscGetRoot();
    const bool player = root != nullptr && o == root->player;
    if (!player && !o->moIsKindOf(object::PCObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion pc");
    return o;
}

void bootSoundTask(VMContext& c, AttrTaskKind kind, const char* name, bool withValue)
{
    const u16 castId = c.readU16();
    world::AttrSoundParams p;
    p.archive = c.readU16();
    p.sequence = c.readU16();
    p.form = c.readU16();
    const u16 value = c.readU16();
    if (c.faulted()) return;
    p.watched = playerKindObject(castId);
    if (p.watched == nullptr) return;
    p.presetHigh = morvoAttrSoundPreset().high;
    p.presetLow = morvoAttrSoundPreset().low;
    p.value = withValue ? value : 0;
    auto* task = new world::WTAttrSoundTask(kind, name, p);
    ORV_ASSERT_PTR(kSrc, task);
}

void bootEffectTask(VMContext& c, AttrTaskKind kind)
{
    const u16 castId = c.readU16();
    world::AttrEffectParams p;
    for (u32& v : p.values) v = c.readU32();
    if (c.faulted()) return;
    p.watched = playerKindObject(castId);
    if (p.watched == nullptr) return;
    auto* task = new world::WTAttrEffectTask(kind, p);
    ORV_ASSERT_PTR(kSrc, task);
}

void attrSEPresetting(VMContext& c)
{
    const u8 high = c.readU8();
    const u8 low = c.readU8();
    if (c.faulted()) return;
    morvoAttrSoundPreset() = {high, low};
}

void bootAlarmAttrSE(VMContext& c) { bootSoundTask(c, AttrTaskKind::Alarm, kAlarmName, true); }
void bootTrapInAttrSE(VMContext& c) { bootSoundTask(c, AttrTaskKind::TrapIn, kAlarmName, false); }
void bootTrapOutAttrSE(VMContext& c) { bootSoundTask(c, AttrTaskKind::TrapOut, kAlarmName, false); }
void bootActionMovingAttrSE(VMContext& c) { bootSoundTask(c, AttrTaskKind::ActionMoving, kAttrName, true); }
void bootAlarmWalking(VMContext& c) { bootEffectTask(c, AttrTaskKind::AlarmWalking); }
void bootAlarmRunning(VMContext& c) { bootEffectTask(c, AttrTaskKind::AlarmRunning); }
void bootAlarmWaiting(VMContext& c) { bootEffectTask(c, AttrTaskKind::AlarmWaiting); }

}  // namespace

AttrSoundPreset& morvoAttrSoundPreset()
{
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
