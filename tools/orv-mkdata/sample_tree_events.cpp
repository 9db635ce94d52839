#include "tools/orv-mkdata/sample_tree_events.h"

#include <filesystem>

#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "tools/orv-mkdata/sample_tree_cutscene.h"
#include "tools/orv-mkdata/sample_tree_cutctl.h"
#include "tools/orv-mkdata/sample_tree_music.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "tools/orv-mkdata/sample_tree_road.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_special.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"
#include "tools/orv-mkdata/sample_tree_talk.h"

#include "tools/evscript/script_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {
namespace {
constexpr u16 kOpEndSection = 5;
constexpr u16 kOpCall = 14;
constexpr u16 kOpReturn = 17;
constexpr u16 kOpReturnIfFlagOn = 18;
constexpr u16 kOpSetFlag = 20;
constexpr u16 kOpAddItem = 68;
constexpr u16 kOpSetFormation = 55;
constexpr u16 kOpSetPartyOrder = 56;
constexpr u32 kGlobalScope = 2;
constexpr u32 kGreetingLabel = 1;
constexpr u32 kSeatPartyLabel = 2;
constexpr u32 kTownKeeper = 1;  // the cast id whose map logic runs in the town
constexpr u16 kFlagBank = 1;
constexpr u16 kOpBootActionMovingAttrSE = 374;
constexpr u16 kOpAttrSEPresetting = 375;
constexpr u32 kFieldLogic = 1;       // the cast id whose map logic runs on the field
constexpr u32 kMapLogicKind = 1;
constexpr u16 kPlayerCast = 0;
constexpr u16 kFootstepGround = 0;  // the field's floor: area 0, kind 0 in its map parameters

constexpr u32 kSampleMember = 0;  // the one character a new game starts with
constexpr u8 kFirstOrder = 0;
constexpr u32 kFrontFirst = 0;  // the formation whose first place stands in the front row

// A new game seats its one character second, in the front row of its formation. The sample's
// party never grows, and the member lists of the field menu start on the first place: once
// per game (the first map entered), the member is put first and the formation turned so that
// the first place is the front row. The player's own changes on the formation page stay. A new
// game's bag is empty: the same once-a-game step puts the starting tonics in it.
void SeatParty(ScriptAssembler& a)
{
    a.label(kSeatPartyLabel);
    a.op(kOpReturnIfFlagOn).u16v(kFlagBank).u16v(kSampleSeatedFlag);
    a.op(kOpSetPartyOrder).u32v(kSampleMember).u8v(kFirstOrder);
    a.op(kOpSetFormation).u32v(kFrontFirst).u32v(0).u32v(0);
    a.op(kOpAddItem).u16v(static_cast<u16>(kSampleStartItem)).u8v(static_cast<u8>(kSampleStartItemCount));
    a.op(kOpSetFlag).u16v(kFlagBank).u16v(kSampleSeatedFlag);
    a.op(kOpReturn);
}

std::vector<u8> GlobalScript()
{
    ScriptAssembler a(900, 0);
    a.label(kGreetingLabel);
    a.op(kOpSetFlag).u16v(kFlagBank).u16v(kSampleTownGlobalFlag);
    a.op(kOpReturn);
    SeatParty(a);
    return a.build();
}

// The town keeper's map logic: seats the party (once per game), sets its flag, calls the global
// greeting, and ends. The road's
// talks go on in the code of the caller's, the question's and the walker's events, each of
// which begins where its writer is called.
std::vector<u8> TownScript()
{
    ScriptAssembler a(1, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries + kCharcmdTownEntries +
                             kSampleShopkeeperEntries + kSampleTalkerEntries + kSampleShopEntries + kRoadTownEntries);
    const u32 code = a.here();
    a.op(kOpCall).u32v(kGlobalScope).u32v(kSeatPartyLabel);
    a.op(kOpSetFlag).u16v(kFlagBank).u16v(kSampleTownMapFlag);
    a.op(kOpCall).u32v(kGlobalScope).u32v(kGreetingLabel);
    a.op(kOpEndSection);
    a.setEntry(0, kTownKeeper, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    RoadTargets road{};
    road.cutsceneCaller = a.here();
    AddCutsceneCallerEntries(a, 1);
    road.question = a.here();
    AddPrescmdTownEntries(a, 1 + kSampleCutsceneCallerEntries);
    road.walker = a.here();
    AddCharcmdTownEntries(a, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries);
    AddShopkeeperEntries(a, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries + kCharcmdTownEntries);
    AddTalkerTownEntries(a, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries + kCharcmdTownEntries +
                                kSampleShopkeeperEntries);
    AddShopTownEntries(a, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries + kCharcmdTownEntries +
                              kSampleShopkeeperEntries + kSampleTalkerEntries);
    AddRoadTownEntries(a, 1 + kSampleCutsceneCallerEntries + kPrescmdTownEntries + kCharcmdTownEntries +
                              kSampleShopkeeperEntries + kSampleTalkerEntries + kSampleShopEntries, road);
    return a.build();
}

// The field's map logic: the party seated (once per game), footsteps while the player walks.
std::vector<u8> FieldScript()
{
    ScriptAssembler a(1, 1 + kRoadFieldEntries);
    const u32 code = a.here();
    a.op(kOpCall).u32v(kGlobalScope).u32v(kSeatPartyLabel);
    a.op(kOpAttrSEPresetting).u8v(kSampleFootstepVolume).u8v(static_cast<u8>(kSampleFootstepPan));
    a.op(kOpBootActionMovingAttrSE).u16v(kPlayerCast).u16v(kSampleFootstepArchive).u16v(kSampleFootstepIndex);
    a.u16v(kFootstepGround).u16v(kSampleFootstepInterval);
    AddMapMusic(a, kSampleFieldMusic);
    a.op(kOpEndSection);
    a.setEntry(0, kFieldLogic, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
    AddRoadFieldEntries(a, 1);
    return a.build();
}
}  // namespace

bool WriteEventSampleData(const std::string& files)
{
    MassWriter scripts;
    scripts.add("global.script.lz", LzCompress(GlobalScript()));
    scripts.add("t00_00.script.lz", LzCompress(TownScript()));
    scripts.add("f01.script.lz", LzCompress(FieldScript()));
    CastDesc keeper;
    keeper.model = "n000_00";
    keeper.castId = kTownKeeper;
    keeper.kind = 1;
    std::vector<CastDesc> town = {keeper};
    AddCutsceneCallerCast(town);
    town.push_back(PrescmdTownCast());
    AddCharcmdTownCast(town);
    AddShopkeeperCast(town);
    AddTalkerTownCast(town);
    AddShopTownCast(town);
    AddRoadTownCast(town);
    MassWriter cast;
    cast.add("t00_00.hich.lz", LzCompress(WriteCastList(town)));
    CastDesc fieldLogic;
    fieldLogic.model = "n000_00";
    fieldLogic.castId = kFieldLogic;
    fieldLogic.kind = kMapLogicKind;
    std::vector<CastDesc> field = {fieldLogic};
    AddRoadFieldCast(field);
    cast.add("f01.hich.lz", LzCompress(WriteCastList(field)));
    AddCutsceneEventFiles(scripts, cast);
    AddCutctlEventFiles(scripts, cast);
    AddBattleSceneEventFiles(scripts, cast);
    return scripts.write(files + "CAST_SCRIPT.dat") && cast.write(files + "CAST_HICH.dat");
}

void AddEventsSample(SampleTree& tree)
{
    const std::string files = tree.root() + "/files/";
    std::filesystem::create_directories(files);
    if (!WriteEventSampleData(files)) tree.fail("cannot write " + files);
    tree.addMessages("morvo_common.msd",
                     {{kSampleTalkerMessage, {u"Mind my steps, I like to pace."}}});
}

}  // namespace orvtool
