// The monsters' performer and the shared behaviours as objects the battle keeps for its run,
// and the steps that hand them to the action playback: the holder goes into the playback's
// services before the playback is made from them; the shared behaviours into the playback's
// table by action id.
#pragma once

#include "user/battle/monster_action/monster_holder.h"
#include "user/battle/monster_action/shared_behaviors.h"

namespace btl {

class BattleBehavior;
struct PlaybackServices;

struct SharedBehaviors {
    explicit SharedBehaviors(MonsterActionWorld& world)
        : escape(world), poison(world), hide(world), show(world), song(world), explosion(world), giant(world),
          attackOrder(world), chargeWater(world), revival(world), barrier(world), defence(world), paging(world)
    {
    }
    // The behaviour of an action id, null when it has none.
    ActionBehavior* forAction(s32 actionId);

    BABImpossiveEscape escape;
    BABPoisonDamage poison;
    BABHide hide;
    BABShow show;
    BABSongRhysical song;
    BABLoudExplosion explosion;
    BABGrowingGigantic giant;
    BABAttackOrder attackOrder;
    BAChargeWater chargeWater;
    BABRevival revival;
    BABBarrierBreak barrier;
    BABDefencePosture defence;
    BABPaging paging;
};

struct MonsterActions {
    explicit MonsterActions(MonsterActionWorld& world) : holder(world), shared(world) {}
    BattleMonsterBehavior holder;
    SharedBehaviors shared;
};

// The playback's monster holder becomes this one.
void installMonsterActions(MonsterActions& actions, PlaybackServices* services);
// The playback's table gets every shared behaviour at its action id.
void installSharedBehaviors(SharedBehaviors& shared, BattleBehavior& playback);

}  // namespace btl
