// The town's talker: a townsperson standing near the party's start in t00_00 whom the player
// talks to. Its cast id names its script entry; talking to it opens the message window, turns
// it and walks it a step while the message shows, holds the message until a button is pressed,
// then runs the inn and the item-use window.
#pragma once

#include <vector>

#include "tools/evscript/script_writer.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

// The talker's cast id (and script entry); the map logic that boots it as the town loads.
inline constexpr unsigned kSampleTalkerCast = 50;
inline constexpr unsigned kSampleTalkerLogic = 51;
// Where it stands, in whole units: a few steps up from the party's start at (1, 0, -1), out of
// talking reach there.
inline constexpr int kSampleTalkerStart[3] = {1, 0, -16};
// The step it walks while its message shows, in whole units, and the yaw it turns to.
inline constexpr int kSampleTalkerStep[3] = {3, 0, -16};
inline constexpr unsigned kSampleTalkerYaw = 90;  // degrees
inline constexpr u16 kSampleTalkerTurnFrames = 12;
// Its own line (the asker's question is 3300).
inline constexpr unsigned kSampleTalkerMessage = 3301;
inline constexpr unsigned kSampleTalkerInnPrice = 20;
// The item the event hands over before its item-use window.
inline constexpr u16 kSampleTalkerHandedItem = kSamplePotion;
inline constexpr unsigned kSampleTalkerEntries = 2;
// Set (bank 1) when the player picks the handed item in the item-use window.
inline constexpr unsigned kSampleTalkerItemFlag = 550;

// Writes the talker's boot logic and its talk event as entries first, first + 1.
void AddTalkerTownEntries(ScriptAssembler& town, unsigned first);
// The talker's cast records (the logic and the townsperson) for the town's cast list.
void AddTalkerTownCast(std::vector<CastDesc>& cast);

}  // namespace orvtool
