// The effects' part of the sample data tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

// "EFFECT.dat" under files (a folder path ending in '/'): the resident ID table at the entry
// the field reads (533), the packages the field loads by index (350 map jumps, 518 towns and dungeons, 521 and 522
// field maps) and the named packages "e900.efp" and "e950.efp", each with a few visible
// effects. False on a write failure.
bool WriteEffectSampleData(const std::string& files);

// The effect viewer's loose files: the id table "effect.efi" (effects 0-4: red burst, blue
// burst, swirl, gathering light, a rising sequence) and two uncompressed packages.
std::vector<std::pair<std::string, std::vector<u8>>> EffectViewerSampleFiles();

// Archive indexes of the packages above, and the effect ids the resident table maps.
inline constexpr int kSampleResidentTable = 533;
inline constexpr int kSampleJumpPackage = 350;
inline constexpr int kSampleTownPackage = 518;
inline constexpr int kSampleFieldPackages[2] = {521, 522};
// Ids the field starts by itself: the map jump's warp (variant 1), a treasure box opening
// (variant 1), the hovercraft's dust (variant 1) and spray (variant 2).
inline constexpr int kSampleWarpEffect = 489;
inline constexpr int kSampleBoxEffect = 804;
inline constexpr int kSampleHovercraftEffect = 807;

}  // namespace orvtool
