// The town's talker: its boot logic and its talk event in the town's script.
#include "tools/orv-mkdata/sample_tree_talk.h"

#include "tools/orv-mkdata/sample_tree_farsight.h"

namespace orvtool {
namespace {
// Opcodes the event writes (the script machine's numbering).
enum : u16 {
    kOpEndSection = 5,
    kOpJump = 11,
    kOpSetFlag = 20,
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpBootCharacter = 40,
    kOpMoveEndAutoIdle = 50,
    kOpTurnEndWait = 60,
    kOpEndMessage = 62,
    kOpAddItem = 68,
    kOpStartMessageWindow = 95,
    kOpDeleteMessageWindow = 96,
    kOpStartMessage2 = 100,
    kOpDeleteMessage2 = 101,
    kOpBootInn = 113,
    kOpUseItemFlagOnJump = 116,
    kOpCheckUseItemId = 118,
    kOpButtonOnJump = 122,
    kOpSelectEndWait = 124,
    kOpTurnAbsolute = 159,
    kOpMoveAbsolute = 261,
    kOpItemUseWindow = 262,
    kOpBindMotion = 267,
    kOpLearnMagic = 380,
};
constexpr u8 kBootAsNpc = 0;
constexpr u32 kOne = 4096;
constexpr u16 kStepFrames = 24;
constexpr u8 kHandedCount = 1;
constexpr u16 kFlagBank = 1;
// The talker's motions (stand, walk, turn): the same set as the town's walker.
constexpr const char* kTalkerMotions = "f_n021";

u32 units(int v) { return static_cast<u32>(v) * kOne; }
}  // namespace

void AddTalkerTownEntries(ScriptAssembler& a, unsigned first)
{
    const u32 boot = a.here();
    a.op(kOpBootCharacter).u16v(kSampleTalkerCast).u8v(kBootAsNpc);
    // Without motions a turn over frames ends at once: the talker needs its set.
    a.op(kOpBindMotion).u16v(kSampleTalkerCast).str(kTalkerMotions);
    a.op(kOpEndSection);
    a.setEntry(first, kSampleTalkerLogic, ScriptAssembler::kNone, boot, ScriptAssembler::kNone);

    const u32 talk = a.here();
    a.op(kOpEventStart).u16v(0);
    a.op(kOpStartMessageWindow).u16v(0);
    a.op(kOpStartMessage2).u16v(0).u32v(kSampleTalkerMessage).u8v(0).u8v(0);
    // A turn and a step aside while the message shows.
    a.op(kOpTurnAbsolute).u16v(kSampleTalkerCast).u32v(kSampleTalkerYaw << 12).u16v(kSampleTalkerTurnFrames);
    a.u32v(0).u8v(0);
    a.op(kOpTurnEndWait).u16v(kSampleTalkerCast);
    a.op(kOpMoveAbsolute).u16v(kSampleTalkerCast).u32v(units(kSampleTalkerStep[0])).u32v(units(kSampleTalkerStep[1]));
    a.u32v(units(kSampleTalkerStep[2])).u16v(kStepFrames);
    a.op(kOpMoveEndAutoIdle).u16v(kSampleTalkerCast);
    a.op(kOpEndMessage).u16v(0).u16v(0);
    // The page stays until the player presses a button.
    a.op(kOpButtonOnJump);
    const u32 pressed = a.hole();
    a.patch(pressed, a.here());
    a.op(kOpDeleteMessage2).u16v(0);
    a.op(kOpDeleteMessageWindow).u16v(0);
    // The inn, with its money window; every answer goes on.
    a.op(kOpBootInn).u16v(kSampleTalkerInnPrice).u32v(0).u32v(0);
    a.op(kOpSelectEndWait);
    const u32 targets[3] = {a.hole(), a.hole(), a.hole()};
    a.u32v(0).u32v(0);
    for (u32 t : targets) a.patch(t, a.here());
    // Something to hand over, then the item-use window: the item handed over, when chosen,
    // sets a flag; another item or none ends the event as it is.
    a.op(kOpAddItem).u16v(kSampleTalkerHandedItem).u8v(kHandedCount);
    a.op(kOpItemUseWindow);
    a.op(kOpUseItemFlagOnJump);
    const u32 chosen = a.hole();
    a.op(kOpJump);
    const u32 noneChosen = a.hole();
    a.patch(chosen, a.here());
    a.op(kOpCheckUseItemId).u16v(kSampleTalkerHandedItem);
    const u32 handedBack = a.hole();
    a.op(kOpJump);
    const u32 otherChosen = a.hole();
    a.patch(handedBack, a.here());
    a.op(kOpSetFlag).u16v(kFlagBank).u16v(kSampleTalkerItemFlag);
    a.patch(noneChosen, a.here());
    a.patch(otherChosen, a.here());
    // Whatever was chosen: the far-sight glass, and white magic with its map view and shrinking
    // spells.
    a.op(kOpAddItem).u16v(kSampleFarSightItem).u8v(kHandedCount);
    a.op(kOpLearnMagic).u32v(kSampleFarSightPupil).u32v(kSampleWhiteMagic);
    a.op(kOpLearnMagic).u32v(kSampleFarSightPupil).u32v(kSampleMapViewSpell);
    a.op(kOpLearnMagic).u32v(kSampleFarSightPupil).u32v(kSampleShrinkSpell);
    a.op(kOpEventEnd).u16v(0);
    a.op(kOpEndSection);
    a.setEntry(first + 1, kSampleTalkerCast, ScriptAssembler::kNone, talk, ScriptAssembler::kNone);
}

void AddTalkerTownCast(std::vector<CastDesc>& cast)
{
    CastDesc logic;
    logic.model = "n000_00";
    logic.castId = kSampleTalkerLogic;
    logic.kind = 1;  // map logic: starts when the town loads
    CastDesc talker;
    talker.model = "n021";
    talker.castId = kSampleTalkerCast;
    talker.kind = 0;
    for (int i = 0; i < 3; ++i) talker.position[i] = kSampleTalkerStart[i];
    cast.push_back(logic);
    cast.push_back(talker);
}

}  // namespace orvtool
