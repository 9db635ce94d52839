// The town's shop: a shopkeeper standing below the party's start in t00_00 whom the player
// talks to; its talk event opens the field menu on shop 0 of "/MENU/morvo_shop.bbd", which
// sells a tonic (price 100), a sword and a helmet. The items are in the start-up tables.
#pragma once

#include <vector>

#include "tools/evscript/script_writer.h"

namespace orvtool {

// The shopkeeper's cast id (and script entry); the map logic that boots it as the town loads.
inline constexpr unsigned kSampleShopCast = 60;
inline constexpr unsigned kSampleShopLogic = 61;
// Where it stands, in whole units: a few steps down from the party's start at (1, 0, -1).
inline constexpr int kSampleShopStart[3] = {1, 0, 6};
inline constexpr unsigned kSampleShopNumber = 0;
inline constexpr unsigned kSampleShopEntries = 2;
inline constexpr unsigned kSampleShopTitle = 3400;
// The goods (item ids above 5000) and their prices.
inline constexpr u16 kSampleTonic = 5001, kSampleSword = 6001, kSampleHelmet = 8101;
inline constexpr u32 kSampleTonicPrice = 100, kSampleSwordPrice = 300, kSampleHelmetPrice = 200;
// The potion (50 HP, usable in the field menu and in battle): the town's talker hands one over,
// the slime may drop one. Like every item it has an id above 256, out of the ability ids'
// range: the battle takes an item's targets from the ability record of the item's id, and a
// command slot's id of 256 or below is an ability, never an item.
inline constexpr u16 kSamplePotion = 5002;
// Their names and help lines in morvo_item.msd, and the potion's. Message numbers are shared
// by every loaded message file: 1 and 2 are the common window's texts.
inline constexpr u16 kSamplePotionName = 62017, kSamplePotionHelp = 62018;
inline constexpr u16 kSampleTonicName = 62011, kSampleTonicHelp = 62012;
inline constexpr u16 kSampleSwordName = 62013, kSampleSwordHelp = 62014;
inline constexpr u16 kSampleHelmetName = 62015, kSampleHelmetHelp = 62016;

// Writes the shopkeeper's boot logic and its talk event as entries first, first + 1.
void AddShopTownEntries(ScriptAssembler& town, unsigned first);
// The shopkeeper's cast records (the logic and the townsperson) for the town's cast list.
void AddShopTownCast(std::vector<CastDesc>& cast);

}  // namespace orvtool
