// What the sample game gives for looking at the map: the town's talker hands over a far-sight
// glass (item 5023, used from the items page it opens the map view) and teaches the party's
// first member white magic with its map view spell (ability 6, spell 4023, cast from the
// magic page) and its shrinking spell (4011). The start-up tables hold the item, the abilities and the spell's record.
#pragma once

#include "platform/base/types.h"

namespace orvtool {

inline constexpr u16 kSampleFarSightItem = 5023;
inline constexpr u32 kSampleWhiteMagic = 6;
inline constexpr u32 kSampleMapViewSpell = 4023;
inline constexpr u8 kSampleMapViewCost = 8;
// White magic's second field spell, taught with the map view spell: it shrinks one member, or
// brings a shrunk member back to full size (the dwarf condition, bit 6, toggled).
inline constexpr u32 kSampleShrinkSpell = 4011;
inline constexpr u8 kSampleShrinkCost = 4;
inline constexpr u32 kSampleShrinkName = 62025, kSampleShrinkHelp = 62026;
// The member the talker teaches (by character id): the sample party's one member.
inline constexpr u32 kSampleFarSightPupil = 0;
// Texts: the item's in morvo_item.msd, the abilities' in morvo_ability.msd.
inline constexpr u16 kSampleFarSightName = 62001, kSampleFarSightHelp = 62002;
inline constexpr u32 kSampleWhiteMagicName = 62006, kSampleMapViewName = 62023, kSampleMapViewHelp = 62024;

}  // namespace orvtool
