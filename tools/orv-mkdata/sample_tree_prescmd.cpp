/*
 * Writes a town event as script code, with the cast record and the message it needs. The code
 * passes a flag test, asks its question, then takes one of two branches that meet again in a
 * shared ending. Branch targets are not known when their jumps are written, so each is left as a
 * hole and patched once the code reaches that place.
 */
#include "tools/orv-mkdata/sample_tree_prescmd.h"

#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {

// Opcodes the event uses.
enum : u16 {
    kOpWaitFrame = 8,
    kOpEndSectionIfFlagOff = 7,
    kOpJump = 11,
    kOpSetFlag = 20,
    kOpClearFlag = 21,
    kOpEndSection = 5,
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpFadeIn = 36,
    kOpFadeOut = 37,
    kOpEndMessage = 62,
    kOpFadeEndWait = 84,
    kOpStartBGM = 91,
    kOpStartSE = 93,
    kOpStartMessageWindow = 95,
    kOpDeleteMessageWindow = 96,
    kOpStartMessage2 = 100,
    kOpDeleteMessage2 = 101,
    kOpConfirm = 338,
    kOpConfirmWait = 339,
};
constexpr u32 kMapLogicKind = 1;
constexpr u32 kBothScreens = 2;
constexpr u16 kFadeFrames = 10;
constexpr u8 kMusicVolume = 100;
constexpr u16 kUsualFade = 65535;
constexpr u16 kSeVolume = 127, kPanCentre = 128;

void setFlag(ScriptAssembler& a, u16 index) { a.op(kOpSetFlag).u16v(kPrescmdFlagBank).u16v(index); }

}  // namespace

void AddPrescmdTownEntries(ScriptAssembler& a, u32 first)
{
    const u32 code = a.here();
    // Without its flag the map logic ends at once; with it the event starts once the town
    // has faded in.
    a.op(kOpEndSectionIfFlagOff).u16v(kPrescmdFlagBank).u16v(kPrescmdTriggerFlag);
    a.op(kOpFadeEndWait).u32v(kBothScreens);
    a.op(kOpEventStart).u16v(0);
    a.op(kOpStartMessageWindow).u16v(0);
    a.op(kOpStartMessage2).u16v(0).u32v(kPrescmdQuestion).u8v(0).u8v(0);
    a.op(kOpEndMessage).u16v(0).u16v(0);
    a.op(kOpConfirm).u32v(0).u32v(0);
    a.op(kOpConfirmWait);
    // The holes are operands of the confirm wait, so they must directly follow its opcode, yes
    // before no.
    const u32 yes = a.hole();
    const u32 no = a.hole();
    a.u32v(0).u32v(0);
    // Yes: music and a sound effect.
    a.patch(yes, a.here());
    setFlag(a, kPrescmdYesFlag);
    a.op(kOpStartBGM).u16v(kPrescmdMusic).u8v(kMusicVolume).u16v(kUsualFade).u16v(0).u16v(0);
    a.op(kOpStartSE).u16v(kPrescmdSeArchive).u16v(kPrescmdSeIndex).u16v(kSeVolume).u16v(kPanCentre);
    // Without this jump the yes branch would run on into the fades of the no branch.
    a.op(kOpJump);
    const u32 end = a.hole();
    // No: the screens fade out and back in.
    a.patch(no, a.here());
    setFlag(a, kPrescmdNoFlag);
    a.op(kOpFadeOut).u32v(kBothScreens).u16v(kFadeFrames).u16v(0);
    // Waits 10 + 1 = 11 frames, one more than the fade-out lasts, before fading back in.
    a.op(kOpWaitFrame).u16v(kFadeFrames + 1);
    a.op(kOpFadeIn).u32v(kBothScreens).u16v(kFadeFrames).u16v(0);
    a.op(kOpFadeEndWait).u32v(kBothScreens);
    a.patch(end, a.here());
    a.op(kOpDeleteMessage2).u16v(0);
    a.op(kOpDeleteMessageWindow).u16v(0);
    a.op(kOpEventEnd).u16v(0);
    // The trigger is cleared before the done flag is set, so once the done flag goes on, the next
    // town load will not repeat the event.
    a.op(kOpClearFlag).u16v(kPrescmdFlagBank).u16v(kPrescmdTriggerFlag);
    setFlag(a, kPrescmdDoneFlag);
    a.op(kOpEndSection);
    a.setEntry(first, kPrescmdCastId, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

CastDesc PrescmdTownCast()
{
    // The cast id must stay the one given to setEntry, as it ties this record to the event's code.
    CastDesc d;
    d.model = "n000_00";
    d.castId = kPrescmdCastId;
    d.kind = kMapLogicKind;
    return d;
}

void AddPrescmdSample(SampleTree& tree)
{
    tree.addMessages("morvo_common.msd", {{kPrescmdQuestion, {u"Shall the band play for you?"}}});
}

}  // namespace orvtool
