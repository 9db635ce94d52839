// The bosses' attack and display behaviours as objects the battle keeps for its run, and the
// step that enters them in the monster holder's table by action id. The transfer presentation
// lives beside them for the behaviour manager to play at the start of a turn.
#pragma once

#include "user/battle/monster_action/boss_attack_beams.h"
#include "user/battle/monster_action/boss_attack_fields.h"
#include "user/battle/monster_action/boss_attack_legs.h"
#include "user/battle/monster_action/boss_attack_messages.h"
#include "user/battle/monster_action/boss_attack_motions.h"
#include "user/battle/monster_action/boss_attack_moves.h"
#include "user/battle/monster_action/boss_attack_transfer.h"

namespace btl {

class BattleMonsterBehavior;

struct BossAttackBehaviors {
    // Action ids of the behaviours below.
    enum ActionId : s32 {
        kLegErase = 27,
        kDrawSword = 91,
        kReturnDarkness = 92,
        kApproach = 97,
        kChangeOfExpression = 98,
        kReChangeOfExpression = 99,
        kChangeEyeColor = 110,
        kBarrierChange = 112,
        kReverseGassing = 113,
        kDummyAbility = 114,
        kWarpOfDimension = 115,
        kBigbang = 117,
        kCountDawn = 123,
        kDummyMagic = 124,
        kSearchInvader = 126,
        kLazorSingle = 127,
        kLazorAll = 128,
    };

    explicit BossAttackBehaviors(MonsterActionWorld& world)
        : lazorSingle(world),
          lazorAll(world),
          bigbang(world),
          reverseGassing(world),
          barrierChange(world),
          approach(world),
          warpOfDimension(world),
          legErase(world),
          drawSword(world),
          changeOfExpression(world),
          reChangeOfExpression(world),
          changeEyeColor(world),
          countDawn(world),
          dummyMagic(world),
          searchInvader(world),
          dummyAbility(world),
          returnDarkness(world),
          transfer(world)
    {}
    // The behaviour of an action id, null when it has none here.
    MonsterActionBehaviorBase* forAction(s32 actionId);

    MABMorvoLazorSingle lazorSingle;
    MABMorvoLazorAll lazorAll;
    MABBigbang bigbang;
    MABReverseGassing reverseGassing;
    MABBarrierChange barrierChange;
    MABApproach approach;
    MABWarpOfDimension warpOfDimension;
    MABBrumholdLegErase legErase;
    MABDrawSword drawSword;
    MABChangeOfExpression changeOfExpression;
    MABReChangeOfExpression reChangeOfExpression;
    MABChangeEyeColor changeEyeColor;
    MABCountDawn countDawn;
    MABDummyMagic dummyMagic;
    MABSearchInvader searchInvader;
    MABDummyAbility dummyAbility;
    MABReturnDarkness returnDarkness;
    TransferPerformance transfer;
};

// The holder's table gets every behaviour above at its action id.
void installBossAttackBehaviors(BossAttackBehaviors& behaviors, BattleMonsterBehavior& holder);

}  // namespace btl
