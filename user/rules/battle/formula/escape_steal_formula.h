// The party's escape roll and what a steal takes.
#pragma once

#include "platform/base/types.h"

struct MonsterPartyRecord;

namespace btl {

class BaseBattleCharacter;

// True when the escape succeeds: against stronger monsters (party average level below theirs)
// on a draw above 10 of 100, otherwise above 50. The party's average level is the present
// members' (taken as a signed byte); the monsters' is their party record's (0 for a record
// listing none).
bool rollEscape(s32 partyAverageLevel, const MonsterPartyRecord* monsters);

struct StealFormula {
    static constexpr s32 kStolenFrom = 17;  // battle flag: later steals fail
    static constexpr s32 kNothing = -1;

    // The item id taken from the monster, or -1.
    static s32 calcSteal(BaseBattleCharacter& thief, BaseBattleCharacter& monster);
};

}  // namespace btl
