/*
 * Turns monsters into other monsters in place, or replaces the whole monster party. Both
 * single-monster changes release the old model before the new record is taken and create the new
 * model after it, so a model is never built from the record being replaced.
 */
#include "user/battle/monster_action/boss_form_support.h"

#include "user/common/condition/condition_set.h"
#include "user/rules/battle/behavior/behavior_request.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl::bform {

namespace {
// Clamps to the allowed range: -5 becomes 0 and 1,200,000 becomes 999,999.
s32 recordValue(s32 v) { return v < 0 ? 0 : (v > kRecordValueLimit ? kRecordValueLimit : v); }
}  // namespace

BaseBattleCharacter* monsterWithId(BattleBehavior& playback, s32 monsterId)
{
    FighterRoster* roster = playback.services().roster;
    for (s32 slot = 0; roster && slot < BattleBehavior::kMonsterSlots; ++slot) {
        BaseBattleCharacter* m = roster->monsterSlot(slot);
        if (m && m->getMonsterId() == monsterId) return m;
    }
    return nullptr;
}

void reform(MonsterActionWorld& world, BaseBattleCharacter& x, s32 y)
{
    world.releaseModel(x);
    x.active = 1;
    x.resetAction();
    if (common::ConditionSet* c = x.getConditionSet()) c->clearAll();
    world.takeRecord(x, y);
    MasterValues v;
    // Without master values this step leaves HP and MP alone, and the model is still made anew.
    if (world.masterValues(y, &v)) {
        const s32 hp = recordValue(v.hp);
        x.hp = {hp, hp};
        x.baseMaxHp = hp;
        if (CurMaxValue* mp = x.getMpPair()) {
            const s32 value = recordValue(v.mp);
            *mp = {value, value};
        }
    }
    x.pendingModelState = 0;
    world.createModel(x);
}

void changeRecord(MonsterActionWorld& world, BaseBattleCharacter& x, s32 y)
{
    world.releaseModel(x);
    x.resetAction();
    world.takeRecord(x, y);
    world.createModel(x);
}

void rebuildParty(BattleBehavior& playback, MonsterActionWorld& world, s32 formation)
{
    // Cleared before the replacement, so the request does not point to a removed monster while the
    // new party is built.
    if (BehaviorRequest* r = playback.request()) r->actor = nullptr;
    world.replaceFormation(formation);
}

}  // namespace btl::bform
