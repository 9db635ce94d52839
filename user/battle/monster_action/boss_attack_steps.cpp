/*
 * Gathers stateless helpers for the boss displays: they look up a position, create and place
 * effects, test and unload them, and pass results and names to the playback. Effects are known by
 * a handle that callers keep, with a negative one standing for no effect. The helpers that use the
 * effect service directly check that it exists first.
 */
#include "user/battle/monster_action/boss_attack_steps.h"

#include "platform/nitro/math/matrix.h"
#include "user/battle/effect/battle_effect.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl::boss {

namespace {
// A 4x3 matrix keeps its translation in the last of its four rows.
constexpr u32 kTranslationRow = 3;
}  // namespace

FixedVec3 homeOf(const BaseBattleCharacter& m)
{
    const FixedVec3* h = m.getHomePosition();
    // Returned by value, so a caller can change its copy without moving the monster's home.
    return h ? *h : m.position;
}

s32 effectAtHome(BattleBehavior& playback, const MonsterActionWorld& world, const BaseBattleCharacter& m, s16 package,
                 s16 number)
{
    const s32 h = mact::createEffect(playback, package, number);
    mact::placeEffect(playback, h, homeOf(m));
    mact::scaleEffect(playback, h, world.effectScale(m));
    // The handle is handed back even when it is negative; isAlive then reports false for it.
    return h;
}

s32 effectFacing(BattleBehavior& playback, s16 package, s16 number, const FixedVec3& at, AngleIndex facing)
{
    const s32 h = mact::createEffect(playback, package, number);
    mact::placeEffect(playback, h, at);
    if (BattleEffect* fx = playback.services().effects; fx && h >= 0) fx->setRotationY(h, facing);
    return h;
}

bool isAlive(BattleBehavior& playback, s32 handle)
{
    const BattleEffect* fx = playback.services().effects;
    return fx && handle >= 0 && fx->isAlive(handle);
}

void unloadPackage(BattleBehavior& playback, s32 package)
{
    BattleEffect* fx = playback.services().effects;
    if (!fx) return;
    // The package is looked up by number at this point, so the caller needs no pointer to it, and
    // one that is not found is passed over.
    if (void* data = fx->findPackage(package)) fx->unload(data);
}

// Only the named bits fall: clearing 0100 in 1101 leaves 1001.
void clearStateBits(BattleBehavior& playback, u32 bits) { playback.setStateWord(playback.stateWord() & ~bits); }

void applyEveryResult(BattleBehavior& playback)
{
    mact::forEachFighter(playback, [&](BaseBattleCharacter& f) {
        // Each fighter's result goes in before its own condition changes, and both are done before
        // the next fighter's turn.
        f.applyActionResult();
        playback.applyConditionChanges(f);
    });
}

FixedVec3 jointPosition(BaseBattleCharacter& f, const char* joint)
{
    FixedMatrix43 m{};
    if (!f.getJointMatrix(joint, &m, true)) return f.position;
    return {m.m[kTranslationRow][0], m.m[kTranslationRow][1], m.m[kTranslationRow][2]};
}

void showAbilityName(BattleBehavior& playback, const MonsterActionWorld& world, u32 ability)
{
    // A negative message number means the ability has no name to show.
    const s32 name = world.abilityNameMessage(ability);
    if (name >= 0) playback.showNameRecord(&name);
}

}  // namespace btl::boss
