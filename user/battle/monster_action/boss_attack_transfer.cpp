/*
 * Plays a transfer in which the giver's MP raises its targets. The start stores the giver and its
 * action and begins the loading; update then holds the message, plays the effect, makes the gift
 * and waits for the effect and sound to end. The gift is sized from the giver's current MP, so the
 * MP is emptied only at the very end.
 */
#include "user/battle/monster_action/boss_attack_transfer.h"

#include "user/battle/monster_action/boss_attack_steps.h"
#include "user/battle/monster_action/monster_support.h"
#include "user/battle/playback/battle_behavior.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

using namespace mact;

Fixed32 TransferPerformance::mpShare(s32 current, s32 maximum)
{
    if (maximum <= 0) return 0;
    // 50 of 200 gives 204800 / 200 = 1024, a quarter in 20.12. The shift is made in 64 bits
    // because 32 would overflow from 524288 up.
    return static_cast<Fixed32>((static_cast<s64>(current) << 12) / maximum);
}

s32 TransferPerformance::hpFromShare(s32 maximum, Fixed32 share)
{
    // A maximum of 999 with share 1024 gives 249; a maximum of 3 gives 0.
    const s64 hp = static_cast<s64>(maximum) * share / 4096;  // rounds toward zero
    if (hp < 0) return 0;
    return hp > maximum ? maximum : static_cast<s32>(hp);
}

bool TransferPerformance::start(BattleBehavior& playback, BaseBattleCharacter& g, const BattleAction& action)
{
    // Kept as a pointer, so the giver must outlive the presentation; the action is copied.
    giver = &g;
    record = action;
    state = kShown;
    frameCount = 0;
    effect = -1;
    showTop(playback, kMessage);
    loadPackage(playback, kPackage);
    m_world.startLoadSEGroup(kSoundGroup);
    return true;
}

void TransferPerformance::give(BattleBehavior& playback)
{
    // Without a giver the share is 0 and nobody is raised.
    const Fixed32 share = giver ? mpShare(giver->getCurrentMp(), giver->getMaxMp()) : 0;
    for (s16 id : record.targets) {
        BaseBattleCharacter* t = fighterById(playback, id);
        if (!t) continue;
        // A gift of no HP would leave the target standing at 0 HP: it is left as it is.
        const s32 hp = hpFromShare(t->hp.maximum, share);
        if (hp == 0) continue;
        // The fallen condition is lifted along with the HP, so that the target does not stand with
        // HP and still count as fallen.
        if (common::ConditionSet* c = t->getConditionSet()) c->clear(kCondFallen);
        t->hp.current = hp;
        t->playStandbyMotion(kStandingMotion);
        if (PlaybackBattle* battle = playback.services().battle) battle->notifyHpChanged(*t);
        t->clearBattleFlag(kFlagGone);
        if (FighterForms* forms = playback.services().forms; forms && t->asPlayer()) forms->checkCondition33(*t);
    }
}

bool TransferPerformance::update(BattleBehavior& playback)
{
    if (state == kShown) {
        // The count comes first in the test, so frames spent loading count toward the 40.
        if (++frameCount < kMessageFrames || playback.isAnythingLoading()) return false;
        hideTop(playback);
        state = kEffect;
        effect = createEffect(playback, kPackage, 1);
        playback.placeAtPositionRecord(effect, kPositionRecord, 0);
        // Restarted here because the same counter now times the gift.
        frameCount = 0;
        m_world.playSE(kSoundGroup, kSound, true);
        return false;
    }
    // The count stops at 10, so the equality holds on one update only and the gift is made once.
    if (frameCount < kGiftUpdate && ++frameCount == kGiftUpdate) give(playback);
    if (frameCount < kGiftUpdate) return false;
    if (boss::isAlive(playback, effect) || m_world.isSEPlaying(kSoundGroup, kSound)) return false;
    // Emptying this before the gift would make every share 0.
    if (CurMaxValue* mp = giver ? giver->getMpPair() : nullptr) mp->current = 0;
    PlaybackBattle* battle = playback.services().battle;
    if (battle && giver) battle->notifyMpChanged(*giver);
    // Unloaded only now, when the effect is no longer alive.
    boss::unloadPackage(playback, kPackage);
    if (battle) battle->releaseSEGroups();
    return true;
}

}  // namespace btl
