/*
 * These script commands load, play, queue and wait for the motions of cast characters. Single
 * motions go through the character's model index to the shared model table, while queued motions
 * are written into the queue held by the character object. The wait commands yield while their
 * condition holds and otherwise let the script run on. A cast id that yields no character makes a
 * command do nothing, so a wait on it does not block.
 */
#include "user/event/cast/character_motion_commands.h"

#include "platform/base/panic.h"
#include "user/event/cast/cast_objects.h"
#include "user/script/script_machine.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/character_motion_commands";

using object::CharacterObject;
using object::StockMotionPlayer;

object::CharacterModels& models() { return object::characterModels(); }

// The character's model record, or -1 when the id names nobody or the object has no model.
s32 castModel(u16 castId)
{
    CharacterObject* o = morvoGetCastCharacter(castId);
    return o ? o->modelIndex : -1;
}

void bindMotion(VMContext& c)
{
    const u16 castId = c.readU16();
    const char* name = c.readString();
    if (c.faulted()) return;
    const s32 model = castModel(castId);
    if (model < 0) return;
    models().addMotion(model, name);  // the motion pool adds ".ncap.lz" and bounds the name
}

void removeMotion(VMContext& c)
{
    const u16 castId = c.readU16();
    const char* name = c.readString();
    if (c.faulted()) return;
    const s32 model = castModel(castId);
    if (model < 0) return;
    // Checked after the lookup, so an empty name is fatal only when the character has a model.
    if (name[0] == '\0') ORV_PANIC(kSrc, "Pointer must not be NULL (name)");
    models().removeMotion(model, name);
}

void startMotion(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 motion = c.readU32();
    const u32 loop = c.readU32();
    const u16 blend = c.readU16();
    const u16 frame = c.readU16();
    if (c.faulted()) return;
    const s32 model = castModel(castId);
    if (model < 0) return;
    models().startMotion(model, motion, loop != 0, blend);
    // The frame is set after the start so that it applies to the new motion and not to the one
    // being replaced.
    models().setMotionFrame(model, frame);
}

void endMotion(VMContext& c)
{
    const u16 castId = c.readU16();
    if (c.faulted()) return;
    const s32 model = castModel(castId);
    // A missing character or model must not yield, as there would be no motion whose end could
    // release the script.
    if (model >= 0 && !models().isMotionEnd(model)) c.yield();
}

void startMotionQueue(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 motion = c.readU32();
    const u32 loop = c.readU32();
    const u16 blend = c.readU16();
    const u16 count = c.readU16();
    const u16 entry = c.readU16();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    // The bound has to hold before the entry is used as an index into the queue.
    if (entry >= StockMotionPlayer::kEntries) ORV_PANIC(kSrc, "motion entry %u over", static_cast<unsigned>(entry));
    StockMotionPlayer& q = o->motionQueue;
    // Writing entry 0 begins a new queue: the position goes back to 0 and each entry is cleared.
    // Scripts therefore have to fill entry 0 first, since writing it later would wipe entries 1
    // and up.
    if (entry == 0) {
        q.next = 0;
        for (StockMotionPlayer::Entry& e : q.entries) e = StockMotionPlayer::Entry{};
    }
    StockMotionPlayer::Entry& e = q.entries[entry];
    e.loop = loop != 0 ? 1 : 0;
    // A count of 0 marks the entry as play-once with no wait; a count of 30 stores a wait of 30
    // and leaves playOnce at 0.
    e.playOnce = count == 0 ? 1 : 0;
    e.motionId = static_cast<s32>(motion);
    e.blendFrames = blend;
    e.wait = count;
}

void endMotionQueue(VMContext& c)
{
    const u16 castId = c.readU16();
    const u8 n = c.readU8();
    const u32 relation = c.readU32();
    if (c.faulted()) return;
    CharacterObject* o = morvoGetCastCharacter(castId);
    // With n = 3 and kWaitWhileBelow, the script yields at positions 0 to 2 and goes on at 3.
    if (o && morvoQueueWaits(o->motionQueue.next, n, relation)) c.yield();
}

void setMotionSpeed(VMContext& c)
{
    const u16 castId = c.readU16();
    const s32 speed = c.readS32();
    if (c.faulted()) return;
    const s32 model = castModel(castId);
    // The speed goes through single precision on its way (exact up to 2^24).
    if (model >= 0) models().setMotionSpeed(model, static_cast<Fixed32>(static_cast<f32>(speed)));
}
}  // namespace

// Both sides are widened to 64 bits so that a negative position compares by value: -1 is below 5,
// whereas an unsigned comparison would make it the larger one. An unknown relation returns false,
// so it cannot hold the script.
bool morvoQueueWaits(s32 p, u32 n, u32 relation)
{
    const s64 a = p;
    const s64 b = n;
    switch (relation) {
    case kWaitWhileAbove: return a > b;
    case kWaitWhileAtLeast: return a >= b;
    case kWaitWhileBelow: return a < b;
    case kWaitWhileAtMost: return a <= b;
    case kWaitWhileEqual: return a == b;
    default: return false;
    }
}

void registerCharacterMotionCommands(CommandTable& t)
{
    t.rows[kOpStartMotion] = startMotion;
    t.rows[kOpEndMotion] = endMotion;
    t.rows[kOpSetMotionSpeed] = setMotionSpeed;
    t.rows[kOpStartMotionQueue] = startMotionQueue;
    t.rows[kOpEndMotionQueue] = endMotionQueue;
    t.rows[kOpBindMotion] = bindMotion;
    t.rows[kOpRemoveMotion] = removeMotion;
}

}  // namespace evt
