/*
 * Moves a monster in two ways: a lasting step forward and a passing shake. Both wait in kLoading
 * until nothing is loading, start their sound, and then change the position once per update while
 * frameCount runs from 0 to 25. The approach moves the home position itself, whereas the warp only
 * reads it and comes back to it.
 */
#include "user/battle/monster_action/boss_attack_moves.h"

#include "system/ds/utility/ds_random.h"
#include "user/battle/monster_action/boss_attack_steps.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

using namespace mact;

namespace {
constexpr s32 kApproachSound = 1, kWarpSound = 2;
constexpr u32 kJitterRange = 4096;
}  // namespace

// ---- the approach

void MABApproach::babStart(BattleBehavior& playback)
{
    loadPackage(playback, kPackage);
    m_world.loadSEGroup(kSoundGroup);
    state = kLoading;
    frameCount = 0;
}

bool MABApproach::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    if (state == kLoading) {
        if (playback.isAnythingLoading()) return false;
        state = kStepping;
        m_world.playSE(kSoundGroup, kApproachSound, true);
        if (BattleView* view = fighterServices().view) view->startShake(kQuakeFrames, kQuakeAmplitude, kQuakeAmplitude);
        // Taken from the home position before the first step, so the dust does not travel with the
        // monster; its z is 0 whatever the home's z is.
        const FixedVec3 dust{boss::homeOf(*m).x + kDustAhead, kDustHeight, 0};
        boss::effectFacing(playback, kPackage, 1, dust, m->getHomeRotation());
        return false;
    }
    // Counts 0 to 25 each make a step, 26 in all, and the update after them ends the display.
    if (frameCount > kLastStep) return true;
    // Read again on each update, since each step builds on the home position the last one stored.
    FixedVec3 home = boss::homeOf(*m);
    home.x += kStep;
    m_world.moveHome(*m, home);
    // The monster is set on its new home as well, so that the two stay together.
    m->setPosition(home);
    ++frameCount;
    return false;
}

// ---- the dimension warp

void MABWarpOfDimension::babStart(BattleBehavior&)
{
    m_world.startLoadSEGroup(kSoundGroup);
    state = kLoading;
    frameCount = 0;
}

bool MABWarpOfDimension::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    if (state == kLoading) {
        if (playback.isAnythingLoading()) return false;
        state = kJittering;
        m_world.playSE(kSoundGroup, kWarpSound, true);
        return false;
    }
    const FixedVec3 home = boss::homeOf(*m);
    if (frameCount > kLastJitter) {
        // Without this the monster would be left at its last random offset.
        m->setPosition(home);
        return true;
    }
    // A draw of 0 gives +4096 (1.0), 2048 gives 0 and 4095 gives -4094. The offsets are added to
    // the home position, not to the last position, so they do not pile up.
    const Fixed32 dx = jitter(ds::rand32(kJitterRange));
    const Fixed32 dy = jitter(ds::rand32(kJitterRange));
    const Fixed32 dz = jitter(ds::rand32(kJitterRange));
    m->setPosition({home.x + dx, home.y + dy, home.z + dz});
    ++frameCount;
    return false;
}

}  // namespace btl
