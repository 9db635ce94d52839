// The sample tree's monsters whose actions change themselves in the running battle, each in a
// monster party of its own and quick enough to act before the party can fight it down:
// - the chain (party 46): monster 197 gives way to 199, 199 to 200 and 200 to 198, each new
//   one at its own place, behind a white fade; a slow bystander stands beside it;
// - the watcher (monster 61, party 47) changes the colour of its eyes on every turn;
// - the shape changer (monster 62, party 48, of the class with water and guard forms) and the
//   plain caster (monster 63, party 49) use ability 74, which lays the blue tint over the
//   screen; the shape changer's own form changes with it;
// - the mist boss (monster 64, party 50, of the mist-form class, model 4 with its body and its
//   mist) turns into mist on its first turn and back on its second;
// - the many-legged boss (monster 65, party 51, model 5: a body and eight legs) lets the legs
//   beyond its HP share fade and rearranges the rest by the leg layout records;
// - the charger (monster 66, party 52, of the class with water and guard forms) charges water
//   and takes the master record of monster 199 with a model made anew;
// - the caller (monster 67, party 53, model 6 with a second texture "m006_00_01") brings a
//   person in: behind the fade its model takes that texture and music 17 starts.
#pragma once

#include <vector>

#include "tools/chaindata/chaindata_writer.h"
#include "tools/tables/tables_writer.h"

namespace orvtool {

class SampleTree;

inline constexpr s16 kSampleChainParty = 46, kSampleWatcherParty = 47;
inline constexpr s16 kSampleChain[4] = {197, 199, 200, 198};
inline constexpr s16 kSampleBystander = 60;
inline constexpr s16 kSampleWatcher = 61;
inline constexpr s16 kSampleShapeParty = 48, kSampleTintParty = 49;
inline constexpr s16 kSampleShapeChanger = 62, kSampleTintCaster = 63;
inline constexpr s16 kSampleTintAbility = 74;
inline constexpr s16 kSampleMistParty = 50, kSampleMistBoss = 64, kSampleMistNumber = 4;
inline constexpr s16 kSampleLegsParty = 51, kSampleLegsBoss = 65, kSampleLegsNumber = 5;
inline constexpr s32 kSampleLegsHp = 20;
inline constexpr s16 kSampleChargerParty = 52, kSampleCharger = 66;
inline constexpr s16 kSampleCallerParty = 53, kSampleCaller = 67, kSampleCallerNumber = 6;
// The layout of three legs: offsets x, y, z (whole units) and the turn about y (degrees).
inline constexpr s32 kSampleThreeLegs[3][4] = {{-6, 1, 2, 90}, {0, 2, -3, 45}, {5, 3, 4, 180}};

// Appends the monsters' records, AI records and action lists.
void AddChainMonsters(MonsterChainDesc& chain);
// Appends their monster parties.
void AddChainParties(std::vector<MonsterPartyDesc>& parties);
// The mist boss's two models (body and mist, "m004_00" and "m004_01") and its motions; the
// many-legged boss's body and leg models ("m005a", "m005b") and theirs; the caller's model with
// its second texture.
void AddChainSample(SampleTree& tree);
// The tint ability's ability record (one opponent) and its spell record (a monster's special
// ability).
AbilityDesc TintAbility();
MagicDesc TintMagic();

}  // namespace orvtool
