// Small steps the bosses' attack and display behaviours share: effects placed at a monster's
// home position, the liveness of an effect, a package unloaded, the playback's light-flicker
// bits cleared, every fighter's pending result applied, a joint's position, and the name of
// an ability in the top window.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/battle/monster_action/monster_action_world.h"

namespace btl {

class BaseBattleCharacter;
class BattleBehavior;

namespace boss {

// Effect (package, number) at the monster's home position, scaled by its effect scale.
s32 effectAtHome(BattleBehavior& playback, const MonsterActionWorld& world, const BaseBattleCharacter& m, s16 package,
                 s16 number);
// Effect (package, number) at `at`, turned about y to `facing` (skipped for handle -1).
s32 effectFacing(BattleBehavior& playback, s16 package, s16 number, const FixedVec3& at, AngleIndex facing);
// False for -1 and for an effect that has ended.
bool isAlive(BattleBehavior& playback, s32 handle);
void unloadPackage(BattleBehavior& playback, s32 package);
void clearStateBits(BattleBehavior& playback, u32 bits);
// Every fighter 0..10 that exists has its pending result applied and its conditions settled.
void applyEveryResult(BattleBehavior& playback);
// The world position of the fighter's joint; its position when the model has no such joint.
FixedVec3 jointPosition(BaseBattleCharacter& f, const char* joint);
// The ability's name message through the playback's name record (nothing without a name).
void showAbilityName(BattleBehavior& playback, const MonsterActionWorld& world, u32 ability);
// The monster's home position (its position when it has none).
FixedVec3 homeOf(const BaseBattleCharacter& m);

}  // namespace boss
}  // namespace btl
