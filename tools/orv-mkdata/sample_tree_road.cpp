// The sample game's road: the town's talks, the bell place, the exits and the townspeople.
#include "tools/orv-mkdata/sample_tree_road.h"

#include <string>

#include "tools/lz/lz_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "tools/orv-mkdata/sample_tree_cutscene.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "tools/staging/figure_model.h"
#include "tools/staging/staging_writer.h"

namespace orvtool {
namespace {
// Opcodes the road writes (the script machine's numbering).
enum : u16 {
    kOpEndSection = 5,
    kOpEndSectionIfFlagOn = 6,
    kOpEndSectionIfFlagOff = 7,
    kOpWaitFrame = 8,
    kOpJump = 11,
    kOpJumpIfFlagOn = 12,
    kOpSetFlag = 20,
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpBootCharacter = 40,
    kOpEndMessage = 62,
    kOpStartMessageWindow = 95,
    kOpDeleteMessageWindow = 96,
    kOpStartMessage2 = 100,
    kOpDeleteMessage2 = 101,
    kOpBootInn = 113,
    kOpButtonOnJump = 122,
    kOpSelectEndWait = 124,
    kOpAddMoney = 140,
    kOpBindMotion = 267,
    kOpCheckCharacterInBoxJump = 291,
    kOpSetInsideMapJump = 333,
    kOpAddMapJumpObjectPair = 443,
};
constexpr u8 kBootAsNpc = 0;
constexpr u16 kPlayerCast = 0;
constexpr s32 kOne = 4096;
constexpr s32 kBoxHalfHeight = 2;
constexpr u32 kFacingNorth = 0, kFacingSouth = 4;
constexpr u32 kMapLogicKind = 1, kTalkKind = 0;
constexpr const char* kTownExitName = "to_f01";
constexpr const char* kFieldExitName = "to_t00_00";
// The townspeople's motions (stand, walk, turn): the walker's set.
constexpr const char* kTownsfolkMotions = "f_n021";

struct Townsperson {
    unsigned cast;
    const char* model;
    const int* at;
    u16 body, face;  // the figure's clothes and its texture's colour
    u16 legs, hair;
};
constexpr Townsperson kTownsfolk[] = {
    {kRoadCaller, "n022", kRoadCallerAt, 0x03FF, 0x7C00, 0x1CE7, 0x0118},     // yellow, auburn hair
    {kRoadAsker, "n023", kRoadAskerAt, 0x7C1F, 0x03E0, 0x4000, 0x5294},       // magenta, grey hair
    {kRoadInnkeeper, "n024", kRoadInnkeeperAt, 0x7FE0, 0x001F, 0x0D4A, 0x0000},  // cyan, black hair
};

u32 fixed(int units) { return static_cast<u32>(units * kOne); }

// A message page held until a button is pressed, in the window of the talker's events.
void Say(ScriptAssembler& a, u32 message)
{
    a.op(kOpStartMessageWindow).u16v(0);
    a.op(kOpStartMessage2).u16v(0).u32v(message).u8v(0).u8v(0);
    a.op(kOpEndMessage).u16v(0).u16v(0);
    a.op(kOpButtonOnJump);
    const u32 pressed = a.hole();
    a.patch(pressed, a.here());
    a.op(kOpDeleteMessage2).u16v(0);
    a.op(kOpDeleteMessageWindow).u16v(0);
}

// A map jump that fires while the player is inside `box`, to `map` at `to` (its z is written
// negated, as the command reads it), setting `arrived` (bank 1) on arrival when given.
void ExitBox(ScriptAssembler& a, const char* name, const char* map, const int to[3], u32 facing, const RoadBox& box,
             int arrived)
{
    a.op(kOpSetInsideMapJump).str(name).str(map);
    a.u32v(fixed(to[0])).u32v(fixed(to[1])).u32v(fixed(-to[2])).u32v(facing);
    a.u32v(fixed(box.x0)).u32v(fixed(-kBoxHalfHeight)).u32v(fixed(box.z0));
    a.u32v(fixed(box.x1)).u32v(fixed(kBoxHalfHeight)).u32v(fixed(box.z1));
    if (arrived >= 0) a.op(kOpAddMapJumpObjectPair).str(name).u16v(kRoadFlagBank).u16v(static_cast<u16>(arrived)).u32v(0);
}

// The town's logic: the townspeople, the exit, then the bell place watched every frame until
// the player stands on it (the walker's event then runs in this thread).
void TownLogic(ScriptAssembler& a, unsigned entry, const RoadTargets& targets)
{
    const u32 code = a.here();
    for (const Townsperson& t : kTownsfolk) {
        a.op(kOpBootCharacter).u16v(static_cast<u16>(t.cast)).u8v(kBootAsNpc);
        a.op(kOpBindMotion).u16v(static_cast<u16>(t.cast)).str(kTownsfolkMotions);
    }
    ExitBox(a, kTownExitName, "f01", kRoadFieldArrival, kFacingSouth, kRoadTownExit, kRoadArrivedFlag);
    // The walker is already out when its flag is on.
    a.op(kOpEndSectionIfFlagOn).u16v(kRoadFlagBank).u16v(static_cast<u16>(kSampleNpcWalkFlag));
    const u32 watch = a.here();
    const RoadBox& bell = kRoadBellPlace;
    a.op(kOpCheckCharacterInBoxJump).u16v(kPlayerCast);
    a.u32v(fixed(bell.x0)).u32v(fixed(kBoxHalfHeight)).u32v(fixed(bell.z0));
    a.u32v(fixed(bell.x1)).u32v(fixed(-kBoxHalfHeight)).u32v(fixed(bell.z1));
    const u32 onBell = a.hole();
    a.op(kOpWaitFrame).u16v(1);
    a.op(kOpJump).u32v(watch);
    a.patch(onBell, a.here());
    a.op(kOpSetFlag).u16v(kRoadFlagBank).u16v(static_cast<u16>(kSampleNpcWalkFlag));
    a.op(kOpJump).u32v(targets.walker);
    a.setEntry(entry, kRoadTownLogic, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

// The caller: a greeting, its purse the first time, then the cut-scene.
void CallerTalk(ScriptAssembler& a, unsigned entry, const RoadTargets& targets)
{
    const u32 code = a.here();
    a.op(kOpEventStart).u16v(0);
    Say(a, kRoadCallerGreeting);
    a.op(kOpJumpIfFlagOn).u16v(kRoadFlagBank).u16v(kRoadPurseFlag);
    const u32 given = a.hole();
    a.op(kOpAddMoney).u32v(kRoadPurse).u32v(0).u32v(0);
    a.op(kOpSetFlag).u16v(kRoadFlagBank).u16v(kRoadPurseFlag);
    a.patch(given, a.here());
    a.op(kOpSetFlag).u16v(static_cast<u16>(kSampleCutsceneFlagBank)).u16v(static_cast<u16>(kSampleCutsceneFlag));
    a.op(kOpJump).u32v(targets.cutsceneCaller);
    a.setEntry(entry, kRoadCaller, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

// The asker: its question (an event from the talk on, as every talk here is).
void AskerTalk(ScriptAssembler& a, unsigned entry, const RoadTargets& targets)
{
    const u32 code = a.here();
    a.op(kOpEventStart).u16v(0);
    a.op(kOpSetFlag).u16v(kPrescmdFlagBank).u16v(kPrescmdTriggerFlag);
    a.op(kOpJump).u32v(targets.question);
    a.setEntry(entry, kRoadAsker, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

// The innkeeper: a greeting, then the inn with its money window; every answer ends the talk.
void InnkeeperTalk(ScriptAssembler& a, unsigned entry)
{
    const u32 code = a.here();
    a.op(kOpEventStart).u16v(0);
    Say(a, kRoadInnkeeperGreeting);
    a.op(kOpBootInn).u16v(static_cast<u16>(kRoadInnPrice)).u32v(0).u32v(0);
    a.op(kOpSelectEndWait);
    const u32 answers[3] = {a.hole(), a.hole(), a.hole()};  // stay, refuse, too poor
    a.u32v(0).u32v(0);
    for (u32 answer : answers) a.patch(answer, a.here());
    a.op(kOpEventEnd).u16v(0);
    a.op(kOpEndSection);
    a.setEntry(entry, kRoadInnkeeper, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

CastDesc Logic(unsigned cast)
{
    CastDesc logic;
    logic.model = "n000_00";
    logic.castId = cast;
    logic.kind = kMapLogicKind;
    return logic;
}
}  // namespace

void AddRoadTownEntries(ScriptAssembler& town, unsigned first, const RoadTargets& targets)
{
    TownLogic(town, first, targets);
    CallerTalk(town, first + 1, targets);
    AskerTalk(town, first + 2, targets);
    InnkeeperTalk(town, first + 3);
}

void AddRoadTownCast(std::vector<CastDesc>& cast)
{
    cast.push_back(Logic(kRoadTownLogic));
    for (const Townsperson& t : kTownsfolk) {
        CastDesc person;
        person.model = t.model;
        person.castId = t.cast;
        person.kind = kTalkKind;
        for (int i = 0; i < 3; ++i) person.position[i] = t.at[i];
        cast.push_back(person);
    }
}

void AddRoadFieldEntries(ScriptAssembler& field, unsigned first)
{
    const u32 code = field.here();
    // Only for a party that came by the town's exit.
    field.op(kOpEndSectionIfFlagOff).u16v(kRoadFlagBank).u16v(kRoadArrivedFlag);
    ExitBox(field, kFieldExitName, "t00_00", kRoadTownArrival, kFacingNorth, kRoadFieldExit, -1);
    field.op(kOpEndSection);
    field.setEntry(first, kRoadFieldLogic, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

void AddRoadFieldCast(std::vector<CastDesc>& cast) { cast.push_back(Logic(kRoadFieldLogic)); }

void AddRoadSample(SampleTree& tree)
{
    using namespace stagetool;
    for (const Townsperson& t : kTownsfolk) {
        const std::string model = t.model;
        FigureLook look{t.body};
        look.legs = t.legs;
        look.hair = t.hair;
        tree.putFile(model + ".nmdp.lz", LzCompress(FigureModel(look, 2 * 4096)));
        tree.putFile(model + ".ntxp.lz", LzCompress(SolidTextureSet(t.face)));
    }
    tree.addMessages("morvo_common.msd",
                     {{kRoadCallerGreeting, {u"Welcome, traveller! Take this purse for the road."}},
                      {kRoadInnkeeperGreeting, {u"A soft bed and a warm meal, friend."}},
                      {kRoadSavePointMessage, {u"This is a save point. Open the menu here to save."}}});
}

}  // namespace orvtool
