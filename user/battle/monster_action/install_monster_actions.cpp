/*
 * Maps action ids to the behaviour members of SharedBehaviors and hands their addresses, like that
 * of the monster holder, to the playback. Only pointers are passed, so the MonsterActions object
 * must outlive their use there.
 */
#include "user/battle/monster_action/install_monster_actions.h"

#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_services.h"

namespace btl {

namespace {
enum SharedAction : s32 {
    kEscapeRefused = 31,
    kPoison = 32,
    kHide = 33,
    kShow = 34,
    kSong = 37,
    kExplosion = 42,
    kGiant = 43,
    kAttackOrder = 44,
    kChargeWater = 46,
    kRevival = 48,
    kBarrierBreak = 52,
    kDefence = 55,
    kPaging = 103,
};
}  // namespace

ActionBehavior* SharedBehaviors::forAction(s32 actionId)
{
    switch (actionId) {
    case kEscapeRefused: return &escape;
    case kPoison: return &poison;
    case kHide: return &hide;
    case kShow: return &show;
    case kSong: return &song;
    case kExplosion: return &explosion;
    case kGiant: return &giant;
    case kAttackOrder: return &attackOrder;
    case kChargeWater: return &chargeWater;
    case kRevival: return &revival;
    case kBarrierBreak: return &barrier;
    case kDefence: return &defence;
    case kPaging: return &paging;
    default: return nullptr;
    }
}

void installMonsterActions(MonsterActions& actions, PlaybackServices* services)
{
    // With null services the call does nothing.
    if (services) services->monsterHolder = &actions.holder;
}

void installSharedBehaviors(SharedBehaviors& shared, BattleBehavior& playback)
{
    for (s32 id : BattleBehavior::kSharedActionIds) {
        // The playback's own id list drives the loop: an id with no behaviour here is skipped and
        // its table entry left alone, and a case in forAction whose id is not in that list is not
        // installed.
        if (ActionBehavior* b = shared.forAction(id)) playback.setBehavior(id, b);
    }
}

}  // namespace btl
