/*
 * Swaps the first present monster for its successor while the screen is white. The update handles
 * the load wait and the end of the fade-out itself, since a failed lookup ends the behaviour
 * there. After a swap the base's fade step takes over at its changed state, so the `fadeChange`
 * hook plays no part here.
 */
#include "user/battle/monster_action/boss_form_chain.h"

#include "user/battle/monster_action/boss_form_support.h"
#include "user/battle/monster_action/monster_support.h"

namespace btl {

const MABChangeBigFour::Link* MABChangeBigFour::linkFrom(s32 monsterId)
{
    // Id 225 matches the second slot of the second link and leads to 200; 198 begins no link and
    // gives null.
    for (const Link& l : kLinks) {
        if (l.from[0] == monsterId || l.from[1] == monsterId) return &l;
    }
    return nullptr;
}

void MABChangeBigFour::babStart(BattleBehavior&)
{
    state = 0;
    frameCount = 0;
    m_world.startLoadSEGroup(kSoundGroup);
}

bool MABChangeBigFour::babUpdate(BattleBehavior& playback)
{
    switch (state) {
    case 0:
        if (m_world.isSEGroupLoading()) return false;
        startFadeChange(bform::kFadeFrames);
        m_world.playSE(kSoundGroup, kSound, true);
        return false;
    case kFadingOut:
        if (!m_world.isFadedOut()) return false;
        state = kChanged;
        frameCount = 0;
        return !replaceFirst(playback);
    default:
        return stepFadeChange(playback);
    }
}

bool MABChangeBigFour::replaceFirst(BattleBehavior& playback)
{
    BaseBattleCharacter* old = nullptr;
    bform::forEachPresentMonster(playback, [&old](BaseBattleCharacter& m) {
        if (!old) old = &m;
    });
    const Link* link = old ? linkFrom(old->getMonsterId()) : nullptr;
    if (!link) return false;
    if (link->dropsBodyEffect) m_world.destroyBodyEffect(*old);
    m_world.releaseModel(*old);
    m_world.forgetMonsters();
    // Clears a monster actor so that the request does not go on pointing at one from before the
    // swap; an actor of the other side stays.
    if (BehaviorRequest* r = playback.request(); r && r->actor && r->actor->isMonster()) r->actor = nullptr;
    const s32 nextId = link->next.monsterId;
    // If the monster can't be added, its setup is skipped but the result is still true, so the
    // fade-in follows.
    if (m_world.addMonster(link->next)) {
        if (BaseBattleCharacter* m = bform::monsterWithId(playback, nextId)) {
            if (nextId != kLast) m->setBattleFlag(kFlagNew);
            m->setCharacterVariable(0, 0);
            m->setCharacterVariable(1, 0);
            m_world.dropAction(*m);
            m_world.showMonsterStatus(*m);
        }
    }
    m_world.loadSEGroup(kSoundGroup);
    m_world.playSE(kSoundGroup, kSound, true);
    return true;
}

}  // namespace btl
