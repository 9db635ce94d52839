/*
 * Ties action ids to the behaviour objects held in one struct and hands them all to the holder in
 * one pass. The id table decides what is installed and the switch in `forAction` supplies the
 * object.
 */
#include "user/battle/monster_action/boss_form_behaviors.h"

#include "user/battle/monster_action/monster_holder.h"

namespace btl {

namespace {
// Must list the same ids as `forAction`: an id left out here is not installed, and one without a
// case there hands over null.
constexpr s32 kActions[] = {
    kActionMistChange,   kActionMistReturn,    kActionDarkElf,       kActionDressedWind, kActionLostWind,
    kActionFusionDoll,   kActionSeparateDoll,  kActionEnemySummon,   kActionDocking,     kActionProfessor,
    kActionGuardMantle,  kActionFluttering,    kActionBringPerson,   kActionChangeBigFour, kActionRevealOneself,
    kActionIncubation,   kActionMonsterFromDoor,
};
}  // namespace

MonsterActionBehaviorBase* BossFormBehaviors::forAction(s32 actionId)
{
    // Some cases differ only in constructor arguments: ids 28 and 29 lead to two objects of one
    // mist class.
    switch (actionId) {
    case kActionMistChange: return &mistChange;
    case kActionMistReturn: return &mistReturn;
    case kActionDarkElf: return &darkElf;
    case kActionDressedWind: return &dressedWind;
    case kActionLostWind: return &lostWind;
    case kActionFusionDoll: return &fusion;
    case kActionSeparateDoll: return &separation;
    case kActionEnemySummon: return &summon;
    case kActionDocking: return &docking;
    case kActionProfessor: return &professor;
    case kActionGuardMantle: return &guardMantle;
    case kActionFluttering: return &fluttering;
    case kActionBringPerson: return &bringPerson;
    case kActionChangeBigFour: return &bigFour;
    case kActionRevealOneself: return &reveal;
    case kActionIncubation: return &incubation;
    case kActionMonsterFromDoor: return &door;
    default: return nullptr;
    }
}

void installBossFormBehaviors(BossFormBehaviors& behaviors, BattleMonsterBehavior& holder)
{
    // The holder receives addresses of members of `behaviors`, so that object must outlive any use
    // of them.
    for (s32 id : kActions) holder.setBehavior(id, behaviors.forAction(id));
}

}  // namespace btl
