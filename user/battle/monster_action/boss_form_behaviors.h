// The bosses' form and party behaviours as objects the battle keeps for its run, and the step
// that hands them to the monsters' performer by action id.
#pragma once

#include "user/battle/monster_action/boss_form_chain.h"
#include "user/battle/monster_action/boss_form_mist.h"
#include "user/battle/monster_action/boss_form_party.h"
#include "user/battle/monster_action/boss_form_record.h"
#include "user/battle/monster_action/boss_form_reform.h"
#include "user/battle/monster_action/boss_form_summon.h"
#include "user/battle/monster_action/boss_form_texture.h"

namespace btl {

class BattleMonsterBehavior;

// The action ids the behaviours play.
enum BossFormAction : s32 {
    kActionMistChange = 28,
    kActionMistReturn = 29,
    kActionDarkElf = 58,
    kActionDressedWind = 61,
    kActionLostWind = 62,
    kActionFusionDoll = 63,
    kActionSeparateDoll = 66,
    kActionEnemySummon = 71,
    kActionDocking = 79,
    kActionProfessor = 85,
    kActionGuardMantle = 86,
    kActionFluttering = 87,
    kActionBringPerson = 88,
    kActionChangeBigFour = 102,
    kActionRevealOneself = 116,
    kActionIncubation = 120,
    kActionMonsterFromDoor = 129,
};

struct BossFormBehaviors {
    explicit BossFormBehaviors(MonsterActionWorld& world)
        : door(world), darkElf(world), professor(world), incubation(world),
          dressedWind(world, MABWindChange::kDressed, MABWindChange::kDressedSound),
          lostWind(world, MABWindChange::kLost, MABWindChange::kLostSound),
          fluttering(world, MABPartnerRecord::kFluttering), guardMantle(world, MABPartnerRecord::kGuardMantle),
          mistChange(world, true), mistReturn(world, false), docking(world), fusion(world, MABDoll::kFusion),
          separation(world, MABDoll::kSeparation), reveal(world), bigFour(world), summon(world), bringPerson(world)
    {
    }
    // The behaviour of an action id, null when none of these plays it.
    MonsterActionBehaviorBase* forAction(s32 actionId);

    MABAppearMonsterFromDoor door;
    MABDarkElfTransform darkElf;
    MABProfessorTransform professor;
    MABIncubation incubation;
    MABWindChange dressedWind;
    MABWindChange lostWind;
    MABPartnerRecord fluttering;
    MABPartnerRecord guardMantle;
    MABMist mistChange;
    MABMist mistReturn;
    MABDocking docking;
    MABDoll fusion;
    MABDoll separation;
    MABRevealOneself reveal;
    MABChangeBigFour bigFour;
    MABEnemySummon summon;
    MABBringPerson bringPerson;
};

// The performer plays each of these behaviours at its action id.
void installBossFormBehaviors(BossFormBehaviors& behaviors, BattleMonsterBehavior& holder);

}  // namespace btl
