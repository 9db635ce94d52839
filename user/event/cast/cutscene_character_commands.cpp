/*
 * Runs the script commands that create, animate, light, place and delete the models of cut-scenes
 * and battle events. A handler reads its operands, asks acts() whether to go on, turns a slot
 * number into a character index through its host, then calls the stage or the event manager.
 * Handlers that are templates over HostFn serve both hosts; those named ce or btl belong to one.
 * Character setups fill the slot that later commands look up, so they have to run first, and
 * cleanupCharacter empties it again. Waiting commands yield and are tried again in a later frame.
 * The two register functions tie opcodes to handlers.
 */
#include "user/event/cast/cutscene_character_commands.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/event/cast/cutscene_hosts.h"
#include "user/event/cast/morvo_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/event/main/cutscene_stage.h"
#include "user/script/script_machine.h"
#include "user/event/main/toon_tables.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands_ce";
constexpr u32 kCharacterLayer = 0;
constexpr u32 kPropLayer = 1;
constexpr s32 kShadowNone = 2;
constexpr u32 kExpressionEye = 0;
constexpr u32 kExpressionMouth = 1;
constexpr u32 kAnimationKinds = 4;
constexpr u32 kLightCount = 4;
constexpr u8 kColourMax = 31;
// Parent operand of ceAttachToJoint that means no parent character; it is turned into index -1
// without a slot lookup.
constexpr u8 kParentNone = 255;
// Index operand of ceSetToonColor that sends the finished table to the stage instead of storing a
// colour.
constexpr u16 kToonApply = 100;
constexpr u32 kShadingModulate = 0;
constexpr u32 kShadingToon = 1;

using HostFn = CutsceneHost& (*)();
CutsceneStage& stage() { return cutsceneStage(); }

// Reads the operands, then tells whether the handler acts: the host runs and, for the
// commands that sit out a confirmed skip, no skip runs.
bool acts(VMContext& c, CutsceneHost& host, bool sitsOutSkip)
{
    // Operands of a faulted context must not be used, and an absent host has no slots to look up,
    // so both end the command before anything is touched.
    if (c.faulted() || !host.present()) return false;
    // The skip is consulted only when sitsOutSkip is set. Commands that pass false, such as
    // cleanupCharacter, still take effect during a skip, so the slots keep matching the stage.
    return !(sitsOutSkip && host.skipRun());
}

// A slot whose command needs a character: an empty one is a fatal check.
s32 checkedSlot(CutsceneHost& host, u8 slot)
{
    const s32 character = host.slot(slot);
    // The check stops here because -1 would otherwise travel on as a character index into the
    // stage or the manager's lists.
    if (character == -1) ORV_PANIC(kSrc, "Failed assertion -1 != charaMngIdx");
    return character;
}

// Takes three signed words in script order x, y, z. Each read moves on through the operands, so
// the statements must keep this order.
FixedVec3 readVec(VMContext& c)
{
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    return {x, y, z};
}

// Creates the model in the same call and lets the model name serve as the animation name too. A
// negative index is fatal, so the slot never receives a failed creation. The character starts
// without a shadow; a cut-scene script can switch it on later through ceSetShadowEnable.
template <HostFn H>
void setupCharacter(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* model = c.readString();
    const char* texture = c.readString();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    const s32 character = stage().createCharacter(model, texture, model, kCharacterLayer);
    if (character < 0) ORV_PANIC(kSrc, "character set up failed (%s)", model);
    host.setSlot(slot, character);
    stage().setShadowType(character, kShadowNone);
    stage().setShadowEnable(character, false);
}

// Takes the same steps as setupCharacter, but the script names the animation separately. It is
// tied to the battle host, so it needs no template.
void btlSetupCharacterFull(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* model = c.readString();
    const char* texture = c.readString();
    const char* anim = c.readString();
    CutsceneHost& host = battleEventHost();
    if (!acts(c, host, false)) return;
    const s32 character = stage().createCharacter(model, texture, anim, kCharacterLayer);
    if (character < 0) ORV_PANIC(kSrc, "character set up failed (%s)", model);
    host.setSlot(slot, character);
    stage().setShadowType(character, kShadowNone);
    stage().setShadowEnable(character, false);
}

// Starts a background load with the model name used for texture and animation as well; the second
// string and the last word are read only to get past them. If creation fails the command ends
// quietly with the slot unchanged, where the battle twin stops with a panic. It sits out a skip,
// so after a skipped setup the slot has not been filled.
void ceSetupCharacterAsync(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* model = c.readString();
    c.readString();
    c.readU32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    const s32 character = stage().createCharacterAsync(model, model, model, kCharacterLayer);
    if (character < 0) return;
    host.setSlot(slot, character);
    // Models of group 14 cast no shadow.
    if (std::strlen(model) >= 3 && model[1] == '1' && model[2] == '4') stage().setShadowEnable(character, false);
    stage().markAsyncCharacter();
}

// Differs from the cut-scene version in two ways: a failed creation is fatal, and the shadow
// setting is left alone for every model.
void btlSetupCharacterAsync(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* model = c.readString();
    c.readString();
    c.readU32();
    CutsceneHost& host = battleEventHost();
    if (!acts(c, host, true)) return;
    const s32 character = stage().createCharacterAsync(model, model, model, kCharacterLayer);
    if (character < 0) ORV_PANIC(kSrc, "character set up failed (%s)", model);
    host.setSlot(slot, character);
    stage().markAsyncCharacter();
}

// The battle's asynchronous form with its own texture and animation names. The trailing word is
// read and dropped, which keeps the operand layout intact.
void btlSetupCharacterAsyncFull(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* model = c.readString();
    const char* texture = c.readString();
    const char* anim = c.readString();
    c.readU32();
    CutsceneHost& host = battleEventHost();
    if (!acts(c, host, true)) return;
    const s32 character = stage().createCharacterAsync(model, texture, anim, kCharacterLayer);
    if (character < 0) ORV_PANIC(kSrc, "character set up failed (%s)", model);
    host.setSlot(slot, character);
    stage().markAsyncCharacter();
}

// Creates a prop on the prop layer and hangs it on a joint of the parent character. No slot
// records the prop, so commands that work by slot cannot reach it; its index goes only to the
// manager's attachment list. Shadow and view clipping are both switched off for it.
void ceSetupJointModel(VMContext& c)
{
    const char* model = c.readString();
    const u8 parentSlot = c.readU8();
    const char* joint = c.readString();
    const FixedVec3 offset = readVec(c);
    s32 rotation[3];
    for (s32& r : rotation) r = c.readS32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, false)) return;
    const s32 prop = stage().createCharacter(model, model, model, kPropLayer);
    if (prop < 0) ORV_PANIC(kSrc, "joint model set up failed (%s)", model);
    stage().setShadowType(prop, kShadowNone);
    stage().setShadowEnable(prop, false);
    stage().setViewClip(prop, false);
    ContEventRequest::instance().manager->addJointAttachment(prop, host.slot(parentSlot), offset, rotation, joint);
}

// The slot is freed last because the delete still needs the index stored in it.
template <HostFn H>
void cleanupCharacter(VMContext& c)
{
    const u8 slot = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().deleteCharacter(host.slot(slot));
    host.freeSlot(slot);
}

// Loads a face with the asynchronous argument off. The cut-scene version (Flush true) flushes the
// texture loader before and after; the battle version does not, and relies on changeExpression to
// hold back while the loader is busy.
template <HostFn H, bool Flush>
void setupExpression(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* face = c.readString();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    if (Flush) stage().flushTextureLoader();
    stage().setFace(host.slot(slot), face, false);
    if (Flush) stage().flushTextureLoader();
}

// Asks for the face asynchronously and does not flush, so the command returns without waiting. A
// following changeExpression yields until the texture loader is idle.
void ceSetupExpressionAsync(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* face = c.readString();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, false)) return;
    stage().setFace(host.slot(slot), face, true);
}

// The flush comes before the release so that the loader is done with its pending textures when the
// face goes away.
template <HostFn H>
void cleanupExpression(VMContext& c)
{
    const u8 slot = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().flushTextureLoader();
    stage().releaseFace(host.slot(slot));
}

// Binds one frame of the eye part (0) or the mouth part (1). Another part number is fatal, and
// this is tested before the loader wait, so a bad operand shows at once and not some frames later.
template <HostFn H>
void changeExpression(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 part = c.readU8();
    const u32 frame = c.readU32();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    if (part != kExpressionEye && part != kExpressionMouth) ORV_PANIC(kSrc, "Failed assertion part == 0 || part == 1");
    // A face still on its way to video memory: try again next frame.
    if (stage().textureLoaderBusy()) {
        // The command starts over after the yield, operands included, so nothing may be changed on
        // the stage before this point.
        c.yield();
        return;
    }
    const s32 character = host.slot(slot);
    if (part == kExpressionEye) stage().bindFaceFrame(character, "eye", "eye_pl", frame);
    else stage().bindFaceFrame(character, "mouth", "mouth_pl", frame);
}

// Adds a motion by name with the asynchronous argument off. playMotion later picks a motion by
// number, while cleanupMotion takes the name again.
template <HostFn H>
void setupMotion(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* motion = c.readString();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().addMotion(host.slot(slot), motion, false);
}

// The asynchronous twin of setupMotion. Its extra word is dropped, and unlike setupMotion it does
// nothing during a skip; waitLoad with Motion set is the matching wait.
template <HostFn H>
void setupMotionAsync(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* motion = c.readString();
    c.readU32();
    CutsceneHost& host = H();
    if (!acts(c, host, true)) return;
    stage().addMotion(host.slot(slot), motion, true);
}

template <HostFn H>
void cleanupMotion(VMContext& c)
{
    const u8 slot = c.readU8();
    const char* motion = c.readString();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().removeMotion(host.slot(slot), motion);
}

// Any nonzero loop byte means looping. The command sits out a skip, as waitMotionEnd does, so a
// skipped script neither starts a motion nor waits for one.
template <HostFn H>
void playMotion(VMContext& c)
{
    const u8 slot = c.readU8();
    const u32 motion = c.readU32();
    const u8 loop = c.readU8();
    const s32 blend = c.readS32();
    const s32 frame = c.readS32();
    CutsceneHost& host = H();
    if (!acts(c, host, true)) return;
    stage().startMotion(host.slot(slot), motion, loop != 0, blend, frame);
}

// One command both pauses and resumes: a nonzero byte pauses, zero lets the motion run on.
void cePauseMotion(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 pause = c.readU8();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().pauseMotion(host.slot(slot), pause != 0);
}

// Yields until the slot's motion has ended. During a skip acts() returns false and the script
// passes straight through, so the wait cannot hold a skip up.
template <HostFn H>
void waitMotionEnd(VMContext& c)
{
    const u8 slot = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, true)) return;
    if (!stage().isMotionEnded(host.slot(slot))) c.yield();
}

// The battle's load waits resolve their slot (a bad one is fatal) and do not use it.
template <HostFn H, bool Motion>
void waitLoad(VMContext& c)
{
    const u8 slot = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, true)) return;
    if (host.isBattle()) host.slot(slot);
    // The question covers all characters or all motions, not just the slot in the operand, so a
    // load started for another slot also prolongs the wait.
    const bool loading = Motion ? stage().anyMotionLoading() : stage().anyCharacterLoading();
    if (loading) c.yield();
}

template <HostFn H>
void startAnimation(VMContext& c)
{
    const u8 slot = c.readU8();
    const u32 animation = c.readU32();
    const u8 kind = c.readU8();
    const u8 loop = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    // Kinds 0 to 3 are accepted. The test stands after acts(), so a bad kind is fatal only when
    // the host is present.
    if (kind >= kAnimationKinds) ORV_PANIC(kSrc, "Failed assertion type < 4");
    stage().changeAnimation(host.slot(slot), animation, kind, loop != 0);
}

void cePauseAnimation(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 kind = c.readU8();
    const u8 pause = c.readU8();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, false)) return;
    stage().pauseAnimation(host.slot(slot), kind, pause != 0);
}

template <HostFn H>
void hideCharacter(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 hide = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().setHidden(host.slot(slot), hide != 0);
}

template <HostFn H>
void setViewClip(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 on = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().setViewClip(host.slot(slot), on != 0);
}

// Packs four on/off bytes into a mask, light 0 in bit 0. The bytes 1, 0, 1, 0 give 1 | 4 = 5.
template <HostFn H>
void setLightEnable(VMContext& c)
{
    const u8 slot = c.readU8();
    u32 mask = 0;
    for (u32 i = 0; i < kLightCount; ++i)
        if (c.readU8() != 0) mask |= 1u << i;
    CutsceneHost& host = H();
    if (!acts(c, host, true)) return;
    stage().setLightMask(host.slot(slot), mask);
}

// Script mode 0 selects modulate shading and 1 toon shading; another mode is fatal even when the
// slot is empty. The cut-scene registers it as sitting out a skip, the battle does not.
template <HostFn H, bool SitsOutSkip>
void setShadingMode(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 mode = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, SitsOutSkip)) return;
    if (mode != kShadingModulate && mode != kShadingToon) ORV_PANIC(kSrc, "Failed assertion mode == 0 || mode == 1");
    const s32 character = host.slot(slot);
    // An empty slot is accepted here and leaves the stage alone, unlike the commands that go
    // through checkedSlot.
    if (character == -1) return;
    if (mode == kShadingModulate)
        stage().setShading(character, kPolygonModulate, kShadeGrey, kShadeWhite, 0, kShadeWhite);
    else stage().setShading(character, kPolygonToon, kShadeWhite, 0, 0, 0);
}

// Sends one of the ready-made tables to the stage. The changed flag belongs to the cut-scene
// manager, so it is set only if one exists; endEvent clears it.
template <HostFn H>
void setToonTable(VMContext& c)
{
    const u8 table = c.readU8();
    CutsceneHost& host = H();
    if (!acts(c, host, false)) return;
    stage().setToonTable(getToonTable(table));
    if (ContEventManager* m = ContEventRequest::instance().manager) m->toonTableChanged = 1;
}

// Builds a toon table one colour per call. Indices below kToonTableColours store into the
// manager's working copy and show nothing yet, index 100 sends the whole copy to the stage, and
// other indices do nothing.
void ceSetToonColor(VMContext& c)
{
    const u16 index = c.readU16();
    const u16 r = c.readU16();
    const u16 g = c.readU16();
    const u16 b = c.readU16();
    if (!acts(c, cutsceneHost(), false)) return;
    ContEventManager& m = *ContEventRequest::instance().manager;
    if (index < kToonTableColours) {
        // Red sits in the lowest five bits, green in the next five and blue from bit 10. Red 31,
        // green 0, blue 31 give 31744 + 31 = 0x7C1F.
        m.workingToon[index] = static_cast<u16>((b << 10) | (g << 5) | r);
    } else if (index == kToonApply) {
        stage().setToonTable(m.workingToon);
        m.toonTableChanged = 1;
    }
}

// Keeps a light component within -kLightLimit to kLightLimit: 4096 becomes 4095, -5000 becomes
// -4095, and 4095 passes unchanged.
s32 clampLight(s32 v)
{
    if (v <= -kLightLimit - 1) return -kLightLimit;
    if (v >= kLightLimit + 1) return kLightLimit;
    return v;
}

// The first byte is read and dropped. A zero vector is fatal because it gives the light no
// direction, and the light number has to be 0 to 3. The direction is clamped per component, not
// normalised, so the script has to supply a sensible length.
template <HostFn H>
void setGlobalLight(VMContext& c)
{
    c.readU8();
    const u8 light = c.readU8();
    const FixedVec3 d = readVec(c);
    const u8 r = c.readU8();
    const u8 g = c.readU8();
    const u8 b = c.readU8();
    if (!acts(c, H(), false)) return;
    if (d.x == 0 && d.y == 0 && d.z == 0) ORV_PANIC(kSrc, "Failed assertion x != 0 || y != 0 || z != 0");
    if (light >= kLightCount) ORV_PANIC(kSrc, "Failed assertion light < 4");
    if (r > kColourMax || g > kColourMax || b > kColourMax) ORV_PANIC(kSrc, "Failed assertion r, g, b <= 31");
    stage().setGlobalLight(light, {clampLight(d.x), clampLight(d.y), clampLight(d.z)}, kShadeGrey);
}

// Passes z on with the sign the script gave it, unlike ceSetScale, which flips it.
void ceSetPosition(VMContext& c)
{
    const u8 slot = c.readU8();
    const FixedVec3 p = readVec(c);
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().setPosition(host.slot(slot), p);
}

// Takes the three turns in degrees and converts each to the engine's angle unit before the call.
void ceSetRotation(VMContext& c)
{
    const u8 slot = c.readU8();
    const u16 x = c.readU16();
    const u16 y = c.readU16();
    const u16 z = c.readU16();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().setRotation(host.slot(slot), morvoDegreesToAngle(x), morvoDegreesToAngle(y), morvoDegreesToAngle(z));
}

void ceSetScale(VMContext& c)
{
    const u8 slot = c.readU8();
    FixedVec3 s = readVec(c);
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    // Flips the sign of z, so 4096 becomes -4096. Going through unsigned avoids signed overflow
    // for the lowest s32, which comes out unchanged.
    s.z = static_cast<s32>(0u - static_cast<u32>(s.z));
    stage().setScale(host.slot(slot), s);
}

// Hands the turn to the manager instead of setting it at once. The three turn operands are read as
// 16 bits but only their low bytes are passed on, so 258 arrives as 2.
void ceRotateCharacter(VMContext& c)
{
    const u8 slot = c.readU8();
    const s16 frames = static_cast<s16>(c.readU16());
    const u16 x = c.readU16();
    const u16 y = c.readU16();
    const u16 z = c.readU16();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    const s32 character = checkedSlot(host, slot);
    ContEventRequest::instance().manager->addRotation(character, frames, static_cast<u8>(x), static_cast<u8>(y),
                                                      static_cast<u8>(z));
}

void ceFadeCharacter(VMContext& c)
{
    const u8 slot = c.readU8();
    const s16 frames = static_cast<s16>(c.readU16());
    const u16 level = c.readU16();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    const s32 character = checkedSlot(host, slot);
    // 100 / (32 / level): level 0 takes 32 as the quotient (3 %), 17 and above give 100 %
    // (a quotient of 0 from levels above 32 included).
    const s32 divisor = level == 0 ? 32 : 32 / level;
    // Both divisions drop the remainder, so levels share results: level 8 gives 32 / 8 = 4 and 25
    // %, level 10 gives 3 and 33 %, levels 11 to 16 give 2 and 50 %.
    const s32 percent = divisor == 0 ? 100 : 100 / divisor;
    ContEventRequest::instance().manager->addAlphaFade(character, frames, percent);
}

// Attaches a character that already has a slot, where ceSetupJointModel creates its own prop. An
// empty child slot is fatal.
void ceAttachToJoint(VMContext& c)
{
    const u8 childSlot = c.readU8();
    const u8 parentSlot = c.readU8();
    const char* joint = c.readString();
    const FixedVec3 offset = readVec(c);
    s32 rotation[3];
    for (s32& r : rotation) r = c.readS32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    const s32 child = checkedSlot(host, childSlot);
    // 255 must be caught before the lookup, as it is a marker and not a slot number.
    const s32 parent = parentSlot == kParentNone ? -1 : host.slot(parentSlot);
    ContEventRequest::instance().manager->addJointAttachment(child, parent, offset, rotation, joint);
}

// The script says show, the manager stores hidden, so the operand is inverted: 0 hides the
// attachment, another value shows it.
void ceShowJointAttachment(VMContext& c)
{
    const u8 slot = c.readU8();
    const u32 show = c.readU32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    ContEventRequest::instance().manager->setJointAttachmentHidden(host.slot(slot), show == 0);
}

// Like the two shadow commands below, this needs a filled slot; an empty one stops in checkedSlot
// before the stage is called.
void ceSetShadowOffset(VMContext& c)
{
    const u8 slot = c.readU8();
    const FixedVec3 offset = readVec(c);
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().setShadowOffset(checkedSlot(host, slot), offset);
}

void ceSetShadowJoint(VMContext& c)
{
    const u8 slot = c.readU8();
    const u8 type = c.readU8();
    const char* joint = c.readString();
    const FixedVec3 offset = readVec(c);
    const s32 size = c.readS32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().setShadowJoint(checkedSlot(host, slot), type, joint, offset, size);
}

void ceSetShadowEnable(VMContext& c)
{
    const u8 slot = c.readU8();
    const u32 on = c.readU32();
    CutsceneHost& host = cutsceneHost();
    if (!acts(c, host, true)) return;
    stage().setShadowEnable(checkedSlot(host, slot), on != 0);
}

}  // namespace

// Fills the cut-scene rows by opcode, so the table must reach at least index 487. Two opcodes
// share waitMotionEnd, and a change to that handler affects both.
void registerCutsceneCharacterCommands(CommandTable& t)
{
    constexpr HostFn ce = cutsceneHost;
    // The host function is a template argument, which is why ce has to be constexpr.
    t.rows[kOpCeSetupCharacter] = setupCharacter<ce>;
    t.rows[kOpCeSetupCharacterAsync] = ceSetupCharacterAsync;
    t.rows[kOpCeSetupJointModel] = ceSetupJointModel;
    t.rows[kOpCeCleanupCharacter] = cleanupCharacter<ce>;
    t.rows[kOpCeSetupExpression] = setupExpression<ce, true>;
    t.rows[kOpCeSetupExpressionAsync] = ceSetupExpressionAsync;
    t.rows[kOpCeCleanupExpression] = cleanupExpression<ce>;
    t.rows[kOpCeChangeExpression] = changeExpression<ce>;
    t.rows[kOpCeSetupMotion] = setupMotion<ce>;
    t.rows[kOpCeSetupMotionAsync] = setupMotionAsync<ce>;
    t.rows[kOpCeCleanupMotion] = cleanupMotion<ce>;
    t.rows[kOpCePlayMotion] = playMotion<ce>;
    t.rows[kOpCePauseMotion] = cePauseMotion;
    t.rows[kOpEndMotionCharacter] = waitMotionEnd<ce>;
    t.rows[kOpCeWaitTillEndOfMotion] = waitMotionEnd<ce>;
    t.rows[kOpCeWaitCharacterLoad] = waitLoad<ce, false>;
    t.rows[kOpCeWaitMotionLoad] = waitLoad<ce, true>;
    t.rows[kOpCeStartAnimation] = startAnimation<ce>;
    t.rows[kOpCePauseAnimation] = cePauseAnimation;
    t.rows[kOpCeHideCharacter] = hideCharacter<ce>;
    t.rows[kOpCeSetViewClip] = setViewClip<ce>;
    t.rows[kOpCeSetLightEnable] = setLightEnable<ce>;
    t.rows[kOpCeSetShadingMode] = setShadingMode<ce, true>;
    t.rows[kOpCeSetToonTable] = setToonTable<ce>;
    t.rows[kOpCeSetToonColor] = ceSetToonColor;
    t.rows[kOpCeSetGlobalLight] = setGlobalLight<ce>;
    t.rows[kOpCeSetPosition] = ceSetPosition;
    t.rows[kOpCeSetRotation] = ceSetRotation;
    t.rows[kOpCeSetScale] = ceSetScale;
    t.rows[kOpCeRotateCharacter] = ceRotateCharacter;
    t.rows[kOpCeFadeCharacter] = ceFadeCharacter;
    t.rows[kOpCeAttachToJoint] = ceAttachToJoint;
    t.rows[kOpCeShowJointAttachment] = ceShowJointAttachment;
    t.rows[kOpCeSetShadowOffset] = ceSetShadowOffset;
    t.rows[kOpCeSetShadowJoint] = ceSetShadowJoint;
    t.rows[kOpCeSetShadowEnable] = ceSetShadowEnable;
}

// The battle twins of the rows above. They differ through their template arguments: expression
// setup runs without flushes and the shading mode is set even during a skip.
void registerBattleCharacterCommands(CommandTable& t)
{
    constexpr HostFn bt = battleEventHost;
    t.rows[kOpBtlSetupCharacter] = setupCharacter<bt>;
    t.rows[kOpBtlSetupCharacterFull] = btlSetupCharacterFull;
    t.rows[kOpBtlSetupCharacterAsync] = btlSetupCharacterAsync;
    t.rows[kOpBtlSetupCharacterAsyncFull] = btlSetupCharacterAsyncFull;
    t.rows[kOpBtlCleanupCharacter] = cleanupCharacter<bt>;
    t.rows[kOpBtlSetupExpression] = setupExpression<bt, false>;
    t.rows[kOpBtlCleanupExpression] = cleanupExpression<bt>;
    t.rows[kOpBtlChangeExpression] = changeExpression<bt>;
    t.rows[kOpBtlSetupMotion] = setupMotion<bt>;
    t.rows[kOpBtlSetupMotionAsync] = setupMotionAsync<bt>;
    t.rows[kOpBtlCleanupMotion] = cleanupMotion<bt>;
    t.rows[kOpBtlPlayMotion] = playMotion<bt>;
    t.rows[kOpBtlHideCharacter] = hideCharacter<bt>;
    t.rows[kOpBtlEndMotionCharacter] = waitMotionEnd<bt>;
    t.rows[kOpBtlWaitCharacterLoad] = waitLoad<bt, false>;
    t.rows[kOpBtlWaitMotionLoad] = waitLoad<bt, true>;
    t.rows[kOpBtlStartAnimation] = startAnimation<bt>;
    t.rows[kOpBtlSetViewClip] = setViewClip<bt>;
    t.rows[kOpBtlSetLightEnable] = setLightEnable<bt>;
    t.rows[kOpBtlSetShadingMode] = setShadingMode<bt, false>;
    t.rows[kOpBtlSetToonTable] = setToonTable<bt>;
    t.rows[kOpBtlSetGlobalLight] = setGlobalLight<bt>;
}

}  // namespace evt
