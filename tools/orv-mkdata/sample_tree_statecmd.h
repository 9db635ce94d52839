// The town's shopkeeper (cast id 40): when the town loads with flag (1, 540) set it gives an
// item and money, runs the inn and warps the party to the field map.
#pragma once

#include <vector>

#include "tools/evscript/script_writer.h"
#include "tools/orv-mkdata/sample_tree_shop.h"

namespace orvtool {

inline constexpr unsigned kSampleShopkeeperCast = 40;
inline constexpr unsigned kSampleShopkeeperFlagBank = 1;
inline constexpr unsigned kSampleShopkeeperFlag = 540;
// What the shopkeeper's event does.
inline constexpr unsigned kSampleGiftItem = kSamplePotion;
inline constexpr unsigned kSampleGiftCount = 3;
inline constexpr unsigned kSampleGiftMoney = 1000;
inline constexpr unsigned kSampleInnPrice = 300;
inline constexpr const char* kSampleWarpMap = "f01";
inline constexpr int kSampleWarpX = 6, kSampleWarpZ = 5;  // whole units
// The shopkeeper's entries in the town's map script.
inline constexpr unsigned kSampleShopkeeperEntries = 1;

// Writes the shopkeeper's map logic as entry `entry` of the town's script.
void AddShopkeeperEntries(ScriptAssembler& town, unsigned entry);
// The shopkeeper's cast record for the town's cast list.
void AddShopkeeperCast(std::vector<CastDesc>& cast);

}  // namespace orvtool
