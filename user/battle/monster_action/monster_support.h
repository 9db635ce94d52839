// Small steps the monsters' actions and the shared behaviours share, beside the party
// actions' own (fighters by id, reservations, effects, the top window): the behaviour
// manager's action source, the guard test, package loads and effect scales, and the numbers
// both sides use.
#pragma once

#include "platform/base/types.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/player_action/action_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/battle/playback/playback_flags.h"

namespace btl::mact {

using pact::createEffect;
using pact::fighterById;
using pact::forEachFighter;
using pact::hideTop;
using pact::placeAtHome;
using pact::placeEffect;
using pact::popUpsIdle;
using pact::reserve;
using pact::showTop;

inline constexpr s16 kCommonPackage = 286;   // the effect over a monster using an ability
inline constexpr s32 kCommonSoundGroup = 100;
inline constexpr s16 kGuardPackage = 240;
inline constexpr s32 kGuardSoundGroup = 101;
inline constexpr s32 kFlagStrongHit = 15;
inline constexpr s32 kFlagCannotReact = 25;

inline s32 actionSource(const BattleBehavior& playback)
{
    const PlaybackBattle* battle = playback.services().battle;
    return battle ? battle->actionSource() : 0;
}

// The fighter guards the blow (battle flags 0, 1 or 2).
inline bool guards(const BaseBattleCharacter& f)
{
    return f.isBattleFlag(play::kFlagGuards) || f.isBattleFlag(play::kFlagGuards1) ||
           f.isBattleFlag(play::kFlagGuards2);
}

// An effect package loaded asynchronously; 0 and below name none.
inline void loadPackage(BattleBehavior& playback, s32 package)
{
    BattleEffect* fx = playback.services().effects;
    if (fx && package > 0) fx->load(package, true);
}

inline void scaleEffect(BattleBehavior& playback, s32 handle, Fixed32 scale)
{
    BattleEffect* fx = playback.services().effects;
    if (fx && handle >= 0) fx->setScale(handle, scale, scale, scale);
}

inline BaseBattleCharacter* actorOf(BattleBehavior& playback)
{
    BehaviorRequest* r = playback.request();
    return r ? r->actor : nullptr;
}

}  // namespace btl::mact
