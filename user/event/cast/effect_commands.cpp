/*
 * Script command handlers that load and unload effect packages and that create, place, attach,
 * pause, scale and stop effects. A handler with operands reads them all before it tests for a
 * fault or acts, which keeps the script position right even when nothing is done. The boot
 * commands create an instance and record it in an EventManager slot; the follow, stop, pause and
 * scale commands find it again through that slot. registerEffectCommands enters the handlers in
 * the command table.
 */
#include "user/event/cast/effect_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/script/script_machine.h"
#include "user/egs/effect/effect_mng.h"
#include "user/event/cast/cutscene_hosts.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/main/effect_attachments.h"
#include "user/script/event_manager.h"
#include "user/script/presentation_hosts.h"
#include "user/world/object/character_object.h"
#include "user/world/task/user/chr/character_tasks.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u16 kUnloadAll = 0;
constexpr u16 kUnloadLast = 1;
constexpr u32 kRotationByteScale = 255;

eff::CEffectMng& effects() { return eff::CEffectMng::instance(); }

FixedVec3 readVec(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    return {x, y, z};
}

// Asks the cut-scene host only, so a skip running in a battle event does not hold back the boot
// commands.
bool cutsceneSkipping()
{
    CutsceneHost& h = cutsceneHost();
    return h.present() && h.skipRun();
}

object::MapObject* castObject(u32 castId)
{
    const s32 id = morvoResolveCastId(castId);
    // A negative id means the cast did not resolve, and it becomes null so that callers need a
    // single test.
    return id < 0 ? nullptr : morvoGetCastObject(id);
}

// The package's archive name "<name>.efp"; a name too long for it is refused.
bool packageName(const char* name, char (&out)[kEffectPackageNameBytes + 8])
{
    // At most kEffectPackageNameBytes - 1 characters pass. With ".efp" and the terminator that
    // makes kEffectPackageNameBytes + 4 bytes, within the buffer's + 8. A refused name leaves out
    // unwritten.
    if (std::strlen(name) >= kEffectPackageNameBytes) {
        std::fprintf(stderr, "effect package name too long: %.32s...\n", name);
        return false;
    }
    std::snprintf(out, sizeof out, "%s.efp", name);
    return true;
}

void setUpEffectData(VMContext& c)
{
    const char* name = c.readString();
    char entry[kEffectPackageNameBytes + 8];
    // The fault test comes first, so a name from a failed read is neither measured nor loaded.
    if (!c.faulted() && packageName(name, entry)) effects().loadEfp(entry);
}

void setUpEffectDataAsync(VMContext& c)
{
    const char* name = c.readString();
    char entry[kEffectPackageNameBytes + 8];
    if (!c.faulted() && packageName(name, entry)) effects().loadEfpAsync(entry);
}

// Other modes name a package by its slot in the effect manager: a script value can never be
// the package's address.
void cleanUpEffectData(VMContext& c)
{
    const u16 mode = c.readU16();
    // Read in every mode, though only the slot mode uses it, so the operand size stays the same.
    const u16 key = c.readU16();
    if (c.faulted()) return;
    eff::CEffectMng& m = effects();
    if (mode == kUnloadAll) m.unloadAll();
    else if (mode == kUnloadLast) {
        // One package always survives this mode: with two loaded the last goes, with one nothing
        // happens.
        if (m.countLoaded() > 1) m.unloadLast();
    } else if (key < eff::CEffectMng::kPackageSlots && m.package(key) != nullptr) {
        m.unloadEfp(m.package(key));
    }
}

void cleanUpEffectByName(VMContext& c)
{
    const char* name = c.readString();
    if (!c.faulted()) effects().unloadEfpByName(name);
}

// The slot remembers the instance; the view-volume clip goes off for the battle event camera
// (and, where asked, in the cut-scene part).
void remember(u16 slot, s32 instance, bool clipOffInCutscene)
{
    // Later stop, pause, scale and follow commands reach the instance through this entry.
    EventManager::instance().setEffectSlot(slot, instance);
    if (PresentationHosts::instance().battleEventCamera != 0 || (clipOffInCutscene && cutsceneHost().present()))
        effects().setEffectViewClip(static_cast<u32>(instance), false);
}

void bootEffectAbsolute(VMContext& c)
{
    const u16 category = c.readU16();
    const u16 number = c.readU16();
    const u16 slot = c.readU16();
    const u32 rotation = c.readU32();
    const FixedVec3 p = readVec(c);
    // Tested after the last operand, so a skipped command still consumes its full set. While
    // skipping, no effect is made and the slot keeps its old value.
    if (c.faulted() || cutsceneSkipping()) return;
    const s32 inst = effects().createEffect(static_cast<s16>(category), static_cast<s16>(number));
    if (inst < 0) ORV_PANIC(kSrc, "not create effect :category(%d)/number(%d) \n", category, number);
    remember(slot, inst, true);
    effects().setEffectPosition(static_cast<u32>(inst), p.x, p.y, p.z);
    const EffectRotation r = morvoUnpackEffectRotation(rotation);
    effects().setEffectRotation(static_cast<u32>(inst), r.x, r.y, r.z);
}

void bootEffectRelative(VMContext& c)
{
    const u16 category = c.readU16();
    const u16 number = c.readU16();
    const u16 slot = c.readU16();
    // Unused, but it must be read or castId would take its value.
    c.readU16();
    const u16 castId = c.readU16();
    const FixedVec3 d = readVec(c);
    if (c.faulted() || cutsceneSkipping()) return;
    object::MapObject* o = castObject(castId);
    // The object is looked up before creation, so a missing one leaves no stray effect and no
    // changed slot.
    if (o == nullptr) return;
    const s32 inst = effects().createEffect(static_cast<s16>(category), static_cast<s16>(number));
    if (inst < 0) ORV_PANIC(kSrc, "create effect faled, category[ %d ] number[ %d ]\n", category, number);
    remember(slot, inst, false);
    const FixedVec3& at = o->moGetPosition();
    // The offset is added once, at boot, and nothing here tracks later movement. An object at x =
    // 4096 with d.x = 512 puts the effect at 4608.
    effects().setEffectPosition(static_cast<u32>(inst), at.x + d.x, at.y + d.y, at.z + d.z);
}

void bootEffectRotation(VMContext& c)
{
    const u16 category = c.readU16();
    const u16 number = c.readU16();
    const u16 slot = c.readU16();
    const FixedVec3 p = readVec(c);
    const s32 rx = c.readS32();
    const s32 ry = c.readS32();
    const s32 rz = c.readS32();
    c.readU32();
    if (c.faulted() || cutsceneSkipping()) return;
    const s32 inst = effects().createEffect(static_cast<s16>(category), static_cast<s16>(number));
    if (inst < 0) return;  // this one gives up quietly
    remember(slot, inst, true);
    effects().setEffectPosition(static_cast<u32>(inst), p.x, p.y, p.z);
    // These angles arrive as one operand per axis in degrees, unlike the packed bytes of
    // bootEffectAbsolute.
    effects().setEffectRotation(static_cast<u32>(inst), morvoDegreesToAngle(rx), morvoDegreesToAngle(ry),
                                morvoDegreesToAngle(rz));
}

s32 createAttached(u16 category, u16 number)
{
    const s32 inst = effects().createEffect(static_cast<s16>(category), static_cast<s16>(number));
    if (inst < 0) ORV_PANIC(kSrc, "not create effect :category(%d)/number(%d) \n", category, number);
    return inst;
}

void bootEffectAttachNamed(VMContext& c)
{
    const u16 category = c.readU16();
    const u16 number = c.readU16();
    const u16 slot = c.readU16();
    const u8 mode = c.readU8();
    const char* name = c.readString();
    const FixedVec3 offset = readVec(c);
    if (c.faulted() || cutsceneSkipping()) return;
    const s32 inst = createAttached(category, number);
    remember(slot, inst, false);
    // The mode operand is the character-manager index whose joint `name` carries the effect.
    // Only a cut-scene keeps attachment records; elsewhere the list has none free.
    EffectAttachmentList::instance().attachToJoint(static_cast<u16>(inst), mode, offset, name);
}

void bootEffectAttachPosition(VMContext& c)
{
    const u16 category = c.readU16();
    const u16 number = c.readU16();
    const u16 slot = c.readU16();
    const FixedVec3 p = readVec(c);
    if (c.faulted() || cutsceneSkipping()) return;
    const s32 inst = createAttached(category, number);
    remember(slot, inst, false);
    // Fixed in the cut-scene camera's frame: x right, y up, z along the view.
    EffectAttachmentList::instance().attachToCamera(static_cast<u16>(inst), p);
}

// Starts a task that ties an existing effect to a character's model. It creates no effect itself,
// so the boot command that fills the slot has to run earlier. A missing cast object is passed
// over, but an object that is not a character is fatal.
void bootFollowCharacterEffect(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 slot = c.readU32();
    const FixedVec3 offset = readVec(c);
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    object::MapObject* o = castObject(castId);
    if (o == nullptr) return;
    auto* character = static_cast<object::CharacterObject*>(
        object::asMapObjectOf(o, object::CharacterObject::classTypeId(), true));
    if (character == nullptr) ORV_PANIC(kSrc, "Failed assertion chr");
    const s32 inst = EventManager::instance().getEffectSlot(static_cast<s32>(slot));
    auto* task = new world::WTFollowCharacterEffect(character->getModelIndex(), inst, offset);
    ORV_ASSERT_PTR(kSrc, task);
}

void stopEffect(VMContext& c)
{
    const u16 slot = c.readU16();
    c.readU16();
    if (c.faulted()) return;
    EventManager& m = EventManager::instance();
    const s32 inst = m.getEffectSlot(slot);
    // An empty slot is accepted here, while pause and scale treat it as fatal through requireSlot.
    // The sign is tested before the cast to unsigned.
    if (inst < 0 || !effects().isEffectActive(static_cast<u32>(inst))) return;
    effects().destroyEffect(static_cast<u32>(inst));
    m.freeEffectSlot(slot);
}

s32 requireSlot(u16 slot)
{
    const s32 inst = EventManager::instance().getEffectSlot(slot);
    if (inst < 0) ORV_PANIC(kSrc, "invalid effect slot %d", slot);
    return inst;
}

void pauseEffect(VMContext& c)
{
    const u16 slot = c.readU16();
    const u16 pause = c.readU16();
    if (c.faulted()) return;
    const u32 inst = static_cast<u32>(requireSlot(slot));
    // The slot must be filled, but its effect may already have ended, and then the command does
    // nothing.
    if (effects().isEffectActive(inst)) effects().pauseEffect(inst, pause != 0);
}

void setEffectScale(VMContext& c)
{
    const u16 slot = c.readU16();
    const FixedVec3 s = readVec(c);
    if (c.faulted()) return;
    const u32 inst = static_cast<u32>(requireSlot(slot));
    // Z is negated, so 4096 from the script is passed on as -4096. Subtracting in unsigned
    // arithmetic avoids signed overflow for the lowest s32 value.
    if (effects().isEffectActive(inst))
        effects().setEffectScale(inst, s.x, s.y, static_cast<s32>(0u - static_cast<u32>(s.z)));
}

void waitEffectEnd(VMContext& c)
{
    // In battle event mode the remaining effects are destroyed instead of waited for, so the
    // script is not held up.
    if (PresentationHosts::instance().battleEventMode != 0) {
        effects().destroyAllEffects();
        return;
    }
    // The manager's total count is tested, not one slot, so any effect still counted makes the
    // script yield.
    if (effects().getObjectCount() > 0) c.yield();
}

}  // namespace

// Takes x, y and z from the top three bytes and ignores the lowest. Each is multiplied by 255:
// 0x40800100 gives x = 64 * 255 = 16320, y = 128 * 255 = 32640 and z = 255. The largest result is
// 65025.
EffectRotation morvoUnpackEffectRotation(u32 packed)
{
    return {(packed >> 24) * kRotationByteScale, ((packed >> 16) & 0xFF) * kRotationByteScale,
            ((packed >> 8) & 0xFF) * kRotationByteScale};
}

void registerEffectCommands(CommandTable& t)
{
    // The opcode is the row index itself, so the table must reach past the largest opcode used
    // here.
    t.rows[kOpBootEffectAbsolute] = bootEffectAbsolute;
    t.rows[kOpBootEffectRelative] = bootEffectRelative;
    t.rows[kOpStopEffect] = stopEffect;
    t.rows[kOpPauseEffect] = pauseEffect;
    t.rows[kOpSetEffectScale] = setEffectScale;
    t.rows[kOpBootEffectRotation] = bootEffectRotation;
    t.rows[kOpSetUpEffectData] = setUpEffectData;
    t.rows[kOpCleanUpEffectData] = cleanUpEffectData;
    t.rows[kOpWaitEffectEnd] = waitEffectEnd;
    t.rows[kOpBootEffectAttachNamed] = bootEffectAttachNamed;
    t.rows[kOpBootEffectAttachPosition] = bootEffectAttachPosition;
    t.rows[kOpCleanUpEffectByName] = cleanUpEffectByName;
    t.rows[kOpSetUpEffectDataAsync] = setUpEffectDataAsync;
    t.rows[kOpBootFollowCharacterEffect] = bootFollowCharacterEffect;
}

}  // namespace evt
