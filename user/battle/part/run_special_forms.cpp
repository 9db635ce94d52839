/*
 * Finds the main body behind a fighter, whether that fighter is the body itself or one of its
 * arms, and answers from it whether all parts are down. A falling part makes the performer target
 * the monster only when armPartsOnFall() returns true.
 */
#include "user/battle/part/run_special_forms.h"

#include "user/battle/performer/performer.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/special/arm_parts.h"

namespace btl {
namespace {
BattleMotherHalbrick* bossOf(BaseBattleCharacter& fighter)
{
    BattleMonster* m = fighter.asMonster();
    if (!m) return nullptr;
    // The special kind is what justifies each static_cast, so it has to be tested first.
    if (m->mbGetSpecialKind() == BattleMonster::kMainBodyKind) return static_cast<BattleMotherHalbrick*>(m);
    if (m->mbGetSpecialKind() == BattleMonster::kArmKind) return static_cast<BattleMotherHalbrickArm*>(m)->mainBody;
    return nullptr;
}
}  // namespace

bool RunSpecialForms::allPartsDown(const BaseBattleCharacter& monster) const
{
    // The queries are const in effect; the fighter's own casts are not.
    const BattleMotherHalbrick* boss = bossOf(const_cast<BaseBattleCharacter&>(monster));
    return !boss || boss->allPartsDown();
}

void RunSpecialForms::poseForStandingParts(BaseBattleCharacter& monster)
{
    BattleMonster* m = monster.asMonster();
    if (m && armPartsOnFall(*m)) BattlePerformer::instance().setTarget(monster);
}

}  // namespace btl
