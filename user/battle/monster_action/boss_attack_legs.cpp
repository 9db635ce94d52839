/*
 * Plays the shedding of legs as three phases in a fixed order: fade, sink, rise. Each update works
 * out the leg count n afresh from the monster's HP and hands it to the phase that state names.
 * frameCount carries the depth between phases: the sink counts it up and the rise counts it back
 * down to zero, so the rise lasts as many updates as the sink did.
 */
#include "user/battle/monster_action/boss_attack_legs.h"

#include "user/battle/monster_action/boss_attack_steps.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/special/many_legs.h"

namespace btl {

using namespace mact;

void MABBrumholdLegErase::babStart(BattleBehavior& playback)
{
    m_world.loadSEGroup(kSoundGroup);
    // The fade uses neither the sounds nor the dust, so it starts at once; the sink is the phase
    // that waits for loading to finish.
    loadPackage(playback, kDustPackage);
    state = kFading;
    frameCount = 0;
}

// The legs stand in slots 0 upward without gaps (they are only ever released from the top).
s32 MABBrumholdLegErase::legsPresent(const BaseBattleCharacter& m) const
{
    s32 n = 0;
    while (n < kLegSlots && m_world.legModel(m, n) >= 0) ++n;
    return n;
}

void MABBrumholdLegErase::fade(BaseBattleCharacter& m, s32 n)
{
    // Leg n sets the pace for all the legs above it. With no leg n the alpha counts as 0, so the
    // phase ends on this update.
    const s32 legN = n < kLegSlots ? m_world.legModel(m, n) : -1;
    s32 a = legN >= 0 ? m_world.modelAlpha(legN) - kAlphaStep : 0;
    // The step need not divide the alpha: 31 goes 24, 17, 10, 3 and then 0, in five updates.
    if (a < 0) a = 0;
    for (s32 i = n; i < kLegSlots; ++i) {
        if (const s32 leg = m_world.legModel(m, i); leg >= 0) m_world.setModelAlpha(leg, a);
    }
    if (a != 0) return;
    // The sink counts from zero, so this has to be cleared before the phase changes.
    frameCount = 0;
    state = kSinking;
    m_world.releaseLegsFrom(m, n);
}

void MABBrumholdLegErase::sink(BattleBehavior& playback, BaseBattleCharacter& m, s32 n)
{
    ++frameCount;
    for (s32 i = 0; i < n; ++i) {
        const s32 leg = m_world.legModel(m, i);
        if (leg < 0) continue;
        FixedVec3 p = m_world.modelPosition(leg);
        // The drop is taken from the position just read and grows with the count: 0.5 on the first
        // update, 1.0 on the second.
        p.y -= frameCount * kSinkStep;
        m_world.placeModel(leg, p);
    }
    // Counted on while loads hold it, so that the rise starts once they are over.
    if (frameCount < kSinkFrames || playback.isAnythingLoading()) return;
    m_world.playSE(kSoundGroup, kDustSound, true);
    state = kRising;
    const FixedVec3 home = boss::homeOf(m);
    for (s32 i = 0; i < n; ++i) {
        const s32 leg = m_world.legModel(m, i);
        LegLayout place;
        // A leg with no layout record for n legs is neither turned nor given dust.
        if (leg < 0 || !m_world.legLayout(n, i, &place)) continue;
        m_world.rotateModel(leg, place.rotation);
        const s32 dust = createEffect(playback, kDustPackage, 1);
        placeEffect(playback, dust, {home.x + place.offset.x, 0, home.z + place.offset.z});
    }
}

bool MABBrumholdLegErase::rise(BaseBattleCharacter& m, s32 n)
{
    --frameCount;
    const FixedVec3 home = boss::homeOf(m);
    for (s32 i = 0; i < n; ++i) {
        const s32 leg = m_world.legModel(m, i);
        LegLayout place;
        // A leg without a layout record stays where it is.
        if (leg < 0 || !m_world.legLayout(n, i, &place)) continue;
        // Worked from the home position, not from where the leg is: a count of 30 falls to 29
        // first, 14.5 below the layout height, and the update that reaches 0 sets the leg exactly
        // on it.
        m_world.placeModel(
            leg, {home.x + place.offset.x, home.y + place.offset.y - frameCount * kSinkStep, home.z + place.offset.z});
    }
    return frameCount <= 0;
}

bool MABBrumholdLegErase::babUpdate(BattleBehavior& playback)
{
    BaseBattleCharacter* m = actor(playback);
    if (!m) return true;
    s32 n = static_cast<s32>(BattleBrumhold::legsForHp(m->hp.current, m->hp.maximum));
    // Past the legs there are (8 slots at most) the fade has no leg n: see the header.
    const s32 present = legsPresent(*m);
    // With no legs at all n is left alone; the phases skip empty slots.
    if (n > present && present > 0) n = present;
    switch (state) {
    case kFading: fade(*m, n); return false;
    case kSinking: sink(playback, *m, n); return false;
    case kRising: return rise(*m, n);
    default: return true;
    }
}

}  // namespace btl
