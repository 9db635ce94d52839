// The event scripts' part of the sample data tree.
#pragma once

#include <string>

#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

// Flags the town's scripts set when the town loads: the map script's own (bank 1) and the
// one its call into the global script sets.
inline constexpr unsigned kSampleTownMapFlag = 500;
inline constexpr unsigned kSampleTownGlobalFlag = 501;
// Set (bank 1) once the global script has seated the party: its one member first in the party
// order, in the front row.
inline constexpr unsigned kSampleSeatedFlag = 502;
// What the bag holds from the start (put there with the seating): a few tonics (50 HP, the
// town shop's healing item), for the battle's Item command.
inline constexpr unsigned kSampleStartItem = kSampleTonic;
inline constexpr unsigned kSampleStartItemCount = 3;

// The field "f01" plays footsteps: its map logic sets volume and pan and starts a sound task
// that plays this sound effect every few frames while the player moves on ground kind 0.
inline constexpr unsigned kSampleFootstepArchive = 0;
inline constexpr unsigned kSampleFootstepIndex = 5;
inline constexpr int kSampleFootstepVolume = 90;
inline constexpr int kSampleFootstepPan = 0;
inline constexpr unsigned kSampleFootstepInterval = 15;

// "CAST_SCRIPT.dat" (the global script and the town's and field's map scripts) and
// "CAST_HICH.dat" (their cast lists) under files (a folder path ending in '/'). False on a write failure.
bool WriteEventSampleData(const std::string& files);

}  // namespace orvtool
