// What the checks read of the party: the fifteen characters' ids, their learned abilities,
// their learn tables and their equipment. Ids come from the parameter file, so an ability
// id outside the learned-ability ranges reads as not learned instead of reaching the bits.
#pragma once

#include "platform/base/types.h"

namespace achparty {

inline constexpr s32 kCharacterCount = 15;

// The character id of character slot 0-14 (-1 when the slot holds no character).
s32 characterId(s32 index);
// Whether the character (by id) has learned the ability.
bool hasLearned(s32 characterId, s32 abilityId);
// Whether the character's learn table names the ability.
bool isInLearnTable(s32 characterId, s32 abilityId);
// Whether some character wears the item in one of its five equipment slots.
bool isEquipped(s32 itemId);
// Whether the id lies in one of the learned-ability ranges.
bool isAbilityFlagId(s32 abilityId);

}  // namespace achparty
