/*
 * Rolls the party's escape from the two average levels, and picks the item a steal yields. A steal
 * passes an agility roll before a second roll chooses among the monster's pairs. Neither changes a
 * fighter: calcSteal reads the stolen flag but leaves setting it to others.
 */
#include "user/rules/battle/formula/escape_steal_formula.h"

#include "system/ds/utility/ds_random.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr u32 kEscapeOddsWeaker = 10;
constexpr u32 kEscapeOddsOtherwise = 50;
}  // namespace

bool rollEscape(s32 partyAverageLevel, const MonsterPartyRecord* monsters)
{
    if (FlagBits32::instance().isOn(FlagBits32::kSurelyEscape)) return true;
    const s32 p = static_cast<s8>(static_cast<u8>(partyAverageLevel));
    const s32 q = monsters ? MonsterPartyTable::getAverageLevel(monsters) : 0;
    const u32 draw = ds::rand32(100);
    // Equal levels use the 50 threshold: a draw of 30 escapes at level 10 against 20, but fails at
    // 20 against 20.
    return draw > (p < q ? kEscapeOddsWeaker : kEscapeOddsOtherwise);
}

s32 StealFormula::calcSteal(BaseBattleCharacter& thief, BaseBattleCharacter& monster)
{
    const MonsterParameter* record = monster.monsterRecord();
    if (!record || monster.isBattleFlag(kStolenFrom)) return kNothing;
    bool anything = false;
    for (u8 i = 0; i < MonsterParameter::kPairCount; ++i) anything = anything || record->getPairA(i) >= 0;
    if (!anything) return kNothing;
    const s16 agility = thief.getStats()->agility;
    const s16 odds = static_cast<s16>(ds::rand16(100));
    if (odds >= agility) return kNothing;
    s16 r = static_cast<s16>(ds::rand16(100));
    for (u8 i = 0; i < MonsterParameter::kPairCount; ++i) {
        const s16 chance = record->getPairB(i);
        if (r < chance) return record->getPairA(i);
        // The chances lie end to end: with 50 and 30, a draw of 60 passes the first, becomes 10
        // and takes the second.
        r = static_cast<s16>(r - chance);
    }
    return kNothing;
}

}  // namespace btl
