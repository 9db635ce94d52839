/*
 * Carries out on a BattlePlayer what the command selection asks for, mostly by one call or field
 * write on the player. screenPoint() also needs the battle's view, and attackHand() looks the
 * equipped items up in the item tables. No state is kept here; lasting results are held by the
 * player.
 */
#include "user/battle/command/adapters/fighter_command_body.h"

#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

// Ids above 0x7FFF are refused before the cast to s16, where 0x8000 would turn negative. An
// equipped item without a weapon record does not attack either.
bool attacksWith(const BattlePlayer& player, u32 hand)
{
    const s32 id = player.getEquippedItem(hand);
    if (id <= 0 || id > 0x7FFF) return false;
    const WeaponRecord* w = ItemManager::instance().findWeapon(static_cast<s16>(id));
    return w && w->kind != FighterCommandBody::kWeaponKindNoAttack;
}

}  // namespace

void FighterCommandBody::setWaitBase(BattlePlayer& player, s32 value) { player.waitBase = value; }

void FighterCommandBody::showWeapons(BattlePlayer& player, bool shown)
{
    for (u8& hand : player.weaponShown) hand = shown ? 1 : 0;
    // The flags are set first so that the request finds the new values.
    player.onModelStateRequest();
}

void FighterCommandBody::requestMotion(BattlePlayer& player, s32 motion) { player.setMotionRequest(motion); }

void FighterCommandBody::startTurnHighlight(BattlePlayer& player) { player.setHighlight(true); }

void FighterCommandBody::endTurnHighlight(BattlePlayer& player) { player.setHighlight(false); }

void FighterCommandBody::refreshRecord(BattlePlayer& player) { player.refreshRecord(); }

void FighterCommandBody::screenPoint(BattlePlayer& player, s32* x, s32* y)
{
    *x = kNoViewX;
    *y = kNoViewY;
    BattleView* view = fighterServices().view;
    FixedVec3 at{};
    // Without a view or a position the defaults set above remain.
    if (view && player.getPosition(&at)) view->worldToScreen(at, x, y);
}

s32 FighterCommandBody::attackHand(BattlePlayer& player)
{
    // The form and condition checks come first, as they rule out both hands whatever is equipped.
    if (player.isBattleFlag(BattlePlayer::kFlagAlternateForm) || player.hasCondition(cond::kFrog)) return kNoHand;
    const bool first = attacksWith(player, 0), second = attacksWith(player, 1);
    if (first && second) return kBothHands;
    if (first) return 0;
    if (second) return 1;
    return kNoHand;
}

void FighterCommandBody::reserveWeapon(BattlePlayer& player, s32 hand, s32 id)
{
    if (hand == 0 || hand == 1) player.reserveHandItem(static_cast<u32>(hand), id);
}

}  // namespace btl
