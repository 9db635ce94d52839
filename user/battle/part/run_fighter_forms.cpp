/*
 * Carries out the playback's form, stance and glow changes on the fighters of the running battle.
 * A call that means something for one side only asks the fighter for its player or monster view
 * and does nothing when that is null. Form changes of members also need the player forms to be
 * set, and cancelled actions need the behaviour manager.
 */
#include "user/battle/part/run_fighter_forms.h"

#include "user/battle/part/battle_run.h"
#include "user/battle/player_form/player_forms.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

void RunFighterForms::shrink(BaseBattleCharacter& f)
{
    if (BattleMonster* m = f.asMonster()) {
        m->toMini();
    } else if (BattlePlayer* p = f.asPlayer(); p && m_players) {
        m_players->toMini(*p, false);
    }
}

void RunFighterForms::restore(BaseBattleCharacter& f)
{
    if (BattleMonster* m = f.asMonster()) {
        m->applyPendingCures();
    } else if (BattlePlayer* p = f.asPlayer(); p && m_players) {
        m_players->returnToHuman(*p);
    }
}

// A fighter that is not a monster is left as it is, so a party member passed here keeps its shadow
// and model.
void RunFighterForms::applyDefeatLook(BaseBattleCharacter& monster)
{
    BattleMonster* m = monster.asMonster();
    if (!m) return;
    m->setShadowAlpha(0);
    m->mbReleaseModel();
}

void RunFighterForms::checkCondition33(BaseBattleCharacter& player)
{
    if (BattlePlayer* p = player.asPlayer()) p->updateEquipmentCondition();
}

void RunFighterForms::setFloatHeight(BaseBattleCharacter& player, Fixed32 height)
{
    if (BattlePlayer* p = player.asPlayer()) p->floatHeight = height;
}

void RunFighterForms::replaceModel(BaseBattleCharacter& player)
{
    if (player.asPlayer()) player.requestModelState(kShownState);
}

void RunFighterForms::setBodyState(BaseBattleCharacter& f, s32 state)
{
    f.requestModelState(static_cast<u8>(state));
}

// Holding 0 means no stance, which no condition can end. Otherwise the ability's record decides,
// and an id without a record allows the condition.
bool RunFighterForms::stanceAllows(const BaseBattleCharacter& f, s32 condition) const
{
    if (f.holding == 0) return true;
    const AbilityRecord* ability = common::AbilityData::instance().findAbility(static_cast<u32>(f.holding));
    return !ability || ability->isAllowedUnder(condition);
}

// Ending a stance also cancels the partner of a paired action, so both steps belong together.
void RunFighterForms::endStance(BaseBattleCharacter& f)
{
    f.holding = 0;
    f.cancelPairPartner();
}

void RunFighterForms::releaseWeapons(BaseBattleCharacter& f)
{
    if (BattlePlayer* p = f.asPlayer()) p->releaseHandReservations();
}

void RunFighterForms::noteCancelled(BaseBattleCharacter& f)
{
    if (m_run.behaviors) m_run.behaviors->requestRemoval(&f);
}

void RunFighterForms::resyncWithRecord(BaseBattleCharacter& player)
{
    if (player.isPartyMember()) player.refreshRecord();
}

void RunFighterForms::clearPowerUp(BaseBattleCharacter& player) { player.chargeLevel = 0; }

void RunFighterForms::returnToIdle(BaseBattleCharacter& player) { player.playStandbyMotion(kIdleRefresh); }

void RunFighterForms::startGlow(BaseBattleCharacter& f) { f.startBlink(); }

// The highlight and marker are touched only while the member's select flag is set, and the flag
// goes with them, so a second call skips them. The hit flash is stopped for both sides.
void RunFighterForms::clearGlow(BaseBattleCharacter& f)
{
    if (BattlePlayer* p = f.asPlayer(); p && p->isBattleFlag(BattlePlayer::kFlagSelectFlash)) {
        p->clearBattleFlag(BattlePlayer::kFlagSelectFlash);
        p->clearMarkerIndex();
        p->setHighlight(false);
    }
    f.stopHitFlash();
}

}  // namespace btl
