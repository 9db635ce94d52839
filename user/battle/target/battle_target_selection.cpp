/*
 * Answers target questions for one battle by passing its fighters and a set of target records to
 * BattleTargetRules. The single-candidate checks and random picks build their records from an
 * ability id, while the whole-side and default-target calls work from the action itself.
 * setUpAction goes furthest: it rebuilds an action for an ability, checks that a player may use
 * it, and then asks for default targets.
 */
#include "user/battle/target/battle_target_selection.h"

#include "user/battle/target/target_rules.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr u8 kNoMagicType = 255;

TargetRecords recordsWithCommand(s32 ability, const BattleAction& action)
{
    // The command of the action replaces the one that comes with the ability's records, so the
    // pick follows the command actually given.
    TargetRecords r = recordsForAbility(ability);
    r.command = action.command;
    return r;
}
}  // namespace

bool BattleTargetSelection::canTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate,
                                      s32 ability) const
{
    return BattleTargetRules::isTargetAllowed(user, candidate, recordsForAbility(ability), false);
}

bool BattleTargetSelection::canTargetByCommand(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate,
                                               s32 ability, u32 command) const
{
    TargetRecords records = recordsForAbility(ability);
    records.command = command;
    return BattleTargetRules::isTargetAllowed(user, candidate, records, false);
}

bool BattleTargetSelection::pickOnMonsterSide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId)
{
    return BattleTargetRules::pickRandomMonster(m_fighters, user, recordsWithCommand(ability, action), outId, false);
}

bool BattleTargetSelection::pickOnPartySide(BaseBattleCharacter& user, s32 ability, BattleAction& action, s32* outId)
{
    return BattleTargetRules::pickRandomPartyMember(m_fighters, user, recordsWithCommand(ability, action), outId, false);
}

bool BattleTargetSelection::targetAllMonsterSide(BaseBattleCharacter& user, BattleAction& action)
{
    action.clearTargets();
    return BattleTargetRules::fillAllMonsters(m_fighters, user, action, recordsForAction(action, false));
}

bool BattleTargetSelection::targetAllPartySide(BaseBattleCharacter& user, BattleAction& action)
{
    action.clearTargets();
    return BattleTargetRules::fillAllParty(m_fighters, user, action, recordsForAction(action, false));
}

bool BattleTargetSelection::setUpAction(BaseBattleCharacter& fighter, BattleAction& action, s32 ability)
{
    for (s32 c : kListCommands) {
        // Refused before init, so the action keeps its old contents.
        if (ability == c) return false;
    }
    action.init();
    // The raw id stands as the command unless an item or a spell with a school replaces it below;
    // school 255 leaves it as it is.
    action.command = static_cast<u32>(ability);
    // The range test keeps the s16 casts from wrapping for ids above 32767.
    const bool item = ability > 0 && ability <= 0x7FFF &&
                      (ItemManager::instance().findConsumable(static_cast<s16>(ability)) ||
                       ItemManager::instance().findEquipment(static_cast<s16>(ability)));
    if (item) {
        action.item = static_cast<u32>(ability);
        action.command = target::kCommandItem;
    } else if (const MagicRecord* m = ability > 0 ? common::AbilityData::instance().findMagic(ability) : nullptr;
               m && m->school != kNoMagicType) {
        action.ability = static_cast<u32>(ability);
        action.command = MagicSchoolCommand(m->school);
    }
    if (const BattlePlayer* p = fighter.asPlayer()) {
        // Items are tested by their own id, everything else by the final command, so a spell is
        // tested by its school's command. A refusal returns false with the action already
        // rewritten.
        const s32 tested = item ? ability : static_cast<s32>(action.command);
        if (!(item ? p->canUseItemNow(tested) : p->canUseItem(tested))) return false;
    }
    return BattleTargetRules::fillDefaultTargets(m_fighters, fighter, action);
}

bool BattleTargetSelection::defaultTarget(BaseBattleCharacter& fighter, BattleAction& action, s32 rule)
{
    // Any rule other than 0 takes the automatic targets.
    return rule == 0 ? BattleTargetRules::fillDefaultTargets(m_fighters, fighter, action)
                     : BattleTargetRules::fillAutoTargets(m_fighters, fighter, action);
}

}  // namespace btl
