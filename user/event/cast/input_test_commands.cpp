/*
 * Runs the script commands that branch or wait on buttons, touch, chance, language or a
 * character's position. A handler reads its whole operand list, gives up if the reader faulted,
 * and only then tests and acts. The input tests yield until their condition holds, while the
 * random, language and position tests decide in a single pass.
 */
#include "user/event/cast/input_test_commands.h"

#include "platform/nitro/os/language.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/utility/ds_random.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr u32 kTouchReads = 1;
constexpr u32 kLanguageJapanese = 0;

// A yield leaves the script on the same command, so the next pass reads the operands again and
// tests fresh input.
void jumpOrWait(VMContext& c, u32 target, bool condition)
{
    if (condition) c.jump(target);
    else c.yield();
}

void buttonOnJump(VMContext& c)
{
    const u32 target = c.readU32();
    if (!c.faulted()) jumpOrWait(c, target, (ds::CPad::instance().getTrigger() & kEventButtons) != 0);
}

void buttonOffJump(VMContext& c)
{
    const u32 target = c.readU32();
    // The release itself is what counts; a button that is merely up keeps the script waiting.
    if (!c.faulted()) jumpOrWait(c, target, (ds::CPad::instance().getRelease() & kEventButtons) != 0);
}

void touchOnJump(VMContext& c)
{
    const u32 target = c.readU32();
    if (!c.faulted()) jumpOrWait(c, target, ds::CTouchPanel::instance().isTouchWithin(kTouchReads));
}

void touchOffJump(VMContext& c)
{
    const u32 target = c.readU32();
    if (!c.faulted()) jumpOrWait(c, target, ds::CTouchPanel::instance().isReleased());
}

void labelRandomJump(VMContext& c)
{
    u32 targets[kRandomTargets];
    for (u32& t : targets) t = c.readU32();
    if (c.faulted()) return;
    const u32 pick = ds::rand32(kRandomTargets);
    // The draw should give 0 to 5; the clamp keeps the index inside the array if it ever gives
    // more.
    c.jump(targets[pick < kRandomTargets ? pick : kRandomTargets - 1]);
}

void waitFramesByLanguage(VMContext& c)
{
    const u16 japanese = c.readU16();
    const u16 others = c.readU16();
    if (c.faulted()) return;
    const u16 frames = OS_GetLanguage() == kLanguageJapanese ? japanese : others;
    if (frames != 0) c.waitFrames(frames);
}

void languageJump(VMContext& c)
{
    const u32 mode = c.readU32();
    c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    // Mode 0 jumps for Japanese, modes 1 and 2 for the other languages; in the remaining cases the
    // script simply goes on.
    const bool jumps = OS_GetLanguage() != kLanguageJapanese ? (mode == 1 || mode == 2) : mode == 0;
    if (jumps) c.jump(target);
}

// Two corners in read order, (a, b, cc) and (d, e, f): x runs from a to d, y from e up to b, z
// from cc to f.
struct BoxOperands {
    u16 castId;
    s32 a, b, cc, d, e, f;
    u32 target;
};

bool readBox(VMContext& c, BoxOperands* o)
{
    o->castId = c.readU16();
    o->a = c.readS32();
    o->b = c.readS32();
    o->cc = c.readS32();
    o->d = c.readS32();
    o->e = c.readS32();
    o->f = c.readS32();
    o->target = c.readU32();
    return !c.faulted();
}

void checkCharacterInBoxJump(VMContext& c)
{
    BoxOperands o;
    if (!readBox(c, &o)) return;
    const FixedVec3 p = morvoGetCastPosition(o.castId);
    // The first corner holds the highest y; the edges count as inside.
    if (o.a <= p.x && p.x <= o.d && o.e <= p.y && p.y <= o.b && o.cc <= p.z && p.z <= o.f) c.jump(o.target);
}

void checkCharacterOutsideAreaJump(VMContext& c)
{
    BoxOperands o;
    if (!readBox(c, &o)) return;
    const FixedVec3 p = morvoGetCastPosition(o.castId);
    // Height plays no part here. With x from 0 to 4096, a character at x 5000 takes the jump
    // whatever its z.
    if (!(o.a <= p.x && p.x <= o.d && o.cc <= p.z && p.z <= o.f)) c.jump(o.target);
}

}  // namespace

void registerInputTestCommands(CommandTable& t)
{
    t.rows[kOpTouchOnJump] = touchOnJump;
    t.rows[kOpTouchOffJump] = touchOffJump;
    t.rows[kOpButtonOnJump] = buttonOnJump;
    t.rows[kOpButtonOffJump] = buttonOffJump;
    t.rows[kOpWaitFramesByLanguage] = waitFramesByLanguage;
    t.rows[kOpLanguageJump] = languageJump;
    t.rows[kOpLabelRandomJump] = labelRandomJump;
    t.rows[kOpCheckCharacterInBoxJump] = checkCharacterInBoxJump;
    t.rows[kOpCheckCharacterOutsideAreaJump] = checkCharacterOutsideAreaJump;
}

}  // namespace evt
