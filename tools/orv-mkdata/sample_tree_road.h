// The sample game's road: how a player reaches the town's events and leaves for the field.
//
// East of the start lies the town's save point, a pale green square on the ground: the party
// standing on it may save from the field menu, and the first visit explains so.
//
// In the town t00_00 three more townspeople stand west of the party's start, each started by
// talking to them with decide: the caller (a greeting, a purse of money the first time, then
// the cut-scene e10_00), the asker (the question with its yes and no) and the innkeeper (a
// night at the inn). Walking onto the bell place north-west of the start brings the walker
// out, and the town's west edge is an exit to the field f01. Arriving that way, the field has
// an exit back to the town a few steps north of the arrival.
//
// The talk events reuse the events that other parts of the town's script run when their flag
// is on as the town loads: the talk sets that flag and goes on in the event's own code.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "tools/evscript/script_writer.h"

namespace orvtool {

class SampleTree;

// Cast ids (and script entries) of the road's logic and townspeople.
inline constexpr unsigned kRoadTownLogic = 80;
inline constexpr unsigned kRoadCaller = 81;
inline constexpr unsigned kRoadAsker = 82;
inline constexpr unsigned kRoadInnkeeper = 83;
inline constexpr unsigned kRoadFieldLogic = 85;
inline constexpr unsigned kRoadTownEntries = 4;
inline constexpr unsigned kRoadFieldEntries = 1;

// Where the townspeople stand, in whole units (the party starts at the origin).
// They stand well outside the talk reach (talk sphere 6 + touch sphere 4) of the ways the party
// takes to the shopkeepers and the talker next to its start.
inline constexpr int kRoadCallerAt[3] = {-16, 0, -8};
inline constexpr int kRoadAskerAt[3] = {-16, 0, 8};
inline constexpr int kRoadInnkeeperAt[3] = {-24, 0, 10};

// Boxes as {x0, z0, x1, z1} in whole units (height from −2 to 2). The player's touch sphere
// (radius 4, its centre 4 above the feet) reaches about 3.5 units beyond a box's edge, and a
// running player covers nearly 2 units a frame: arrivals stand well clear of the exits.
struct RoadBox {
    int x0, z0, x1, z1;
};
// The bell place that brings the walker out, and the town's exit to the field.
inline constexpr RoadBox kRoadBellPlace = {-26, -26, -20, -20};
inline constexpr RoadBox kRoadTownExit = {-44, -4, -38, 4};
// Where the town's exit leads (the field's origin) and the field's exit back.
inline constexpr int kRoadFieldArrival[3] = {0, 0, 0};
inline constexpr RoadBox kRoadFieldExit = {-4, -30, 4, -26};
// Where the field's exit leads in the town: east of the town's exit, outside its box.
inline constexpr int kRoadTownArrival[3] = {-28, 0, 0};

// The save point: a patch of the town's floor whose ground carries area kRoadSaveArea, which
// the town's map parameters mark as a save area; the rest of the town's floor (kRoadTownFloorHalf
// units each way from the origin) carries area kRoadTownArea, which they do not. It lies east
// of the start, outside the talk reach of every townsperson and the touch reach of the exits.
inline constexpr RoadBox kRoadSavePlace = {20, -2, 24, 2};
inline constexpr unsigned kRoadTownArea = 0;
inline constexpr unsigned kRoadSaveArea = 1;
inline constexpr int kRoadTownFloorHalf = 64;
inline constexpr u16 kRoadSavePlaceColour = 0x3FEF;  // pale green
// The message the first visit to a save point shows (in "morvo_common.msd").
inline constexpr u32 kRoadSavePointMessage = 1000130;

// Flags of bank 1: set on arrival in the field through the town's exit (the field's exit back
// is placed only then), and set once the caller has handed over its purse.
inline constexpr u16 kRoadFlagBank = 1;
inline constexpr u16 kRoadArrivedFlag = 561;
inline constexpr u16 kRoadPurseFlag = 562;
inline constexpr u32 kRoadPurse = 1000;
inline constexpr u32 kRoadInnPrice = 50;

// Messages of "morvo_common.msd" the townspeople say.
inline constexpr u32 kRoadCallerGreeting = 3310;
inline constexpr u32 kRoadInnkeeperGreeting = 3311;

// Where the town's script holds the code of the events the talks go on in (image offsets).
struct RoadTargets {
    u32 cutsceneCaller;  // the cut-scene caller's code (its flag kSampleCutsceneFlag)
    u32 question;        // the question's code (kPrescmdTriggerFlag)
    u32 walker;          // the walker's code (kSampleNpcWalkFlag)
};

// Writes the road's town entries (the logic, then the three talks) as entries first ..
// first + kRoadTownEntries − 1 of the town's script, and its cast records.
void AddRoadTownEntries(ScriptAssembler& town, unsigned first, const RoadTargets& targets);
void AddRoadTownCast(std::vector<CastDesc>& cast);
// The field's exit back, as entry `first` of the field's script, and its cast record.
void AddRoadFieldEntries(ScriptAssembler& field, unsigned first);
void AddRoadFieldCast(std::vector<CastDesc>& cast);

// The townspeople's models and the messages they say.
void AddRoadSample(SampleTree& tree);

}  // namespace orvtool
