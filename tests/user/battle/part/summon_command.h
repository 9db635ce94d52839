// The sample's summon as a player commands it in the running battle: a member casts it on a
// monster as soon as its gauge has filled.
#pragma once

#include "tools/orv-mkdata/sample_tree_summon.h"
#include "user/battle/part/battle_run.h"
#include "user/rules/battle/player/battle_player.h"

namespace battletest {

// The command list's summon command.
inline constexpr u32 kSummonCommand = 13;

// Commits the summon on the target when the caster awaits its command; true once committed.
inline bool CommandSummon(btl::BattlePlayer& caster, const btl::BaseBattleCharacter& target)
{
    if (caster.actionState != btl::BaseBattleCharacter::kAwaitingCommand) return false;
    btl::BattleAction& a = caster.actions[0];
    a.init();
    a.command = kSummonCommand;
    a.ability = static_cast<u32>(orvtool::kSampleSummonSpell);
    a.targetSide = btl::BaseBattleCharacter::kSideMonster;
    a.setTarget(0, target.getId());
    caster.commitCommand();
    return true;
}

}  // namespace battletest
