/*
 * Equips the hand items that party members reserved and waits until each member can stand normally
 * again. start fills an entry for each member that takes part and changes its hands at once;
 * update is then called until it returns true, gathering flags per entry and settling an entry
 * when its motion is idle and its stance is done. A null player marks an entry as empty or
 * finished.
 */
#include "user/battle/monster_action/equipment_change.h"

#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
bool takesPart(BattlePlayer& p)
{
    return p.active && p.canAct() && !p.hasCondition(EquipmentChangePerformance::kConditionBlocked) &&
           p.actions[0].command == EquipmentChangePerformance::kCommandChanged &&
           p.actionState == BaseBattleCharacter::kActing;
}
}  // namespace

bool EquipmentChangePerformance::start(FighterRoster& roster)
{
    bool any = false;
    for (s32 k = 0; k < kSlots; ++k) {
        Entry& e = entries[k];
        e = Entry{};
        BaseBattleCharacter* f = roster.partySlot(k);
        BattlePlayer* p = f ? f->asPlayer() : nullptr;
        if (!p || !takesPart(*p)) continue;
        e.player = p;
        // Read before the hands change, because changeHands, update and settle compare the new
        // stance with this one.
        e.poise = m_world.stanceId(*p);
        if (changeHands(e)) {
            any = true;
        } else {
            e.player = nullptr;
        }
    }
    return any;
}

bool EquipmentChangePerformance::changeHands(Entry& e)
{
    BattlePlayer& p = *e.player;
    bool changed = false;
    bool weapon = false;
    for (u32 hand = 0; hand < BattlePlayer::kHandCount; ++hand) {
        BattlePlayer::HandReservation& r = p.handReservations[hand];
        if (!r.reserved) continue;
        const s32 item = r.itemId;
        m_world.changeHandItem(p, static_cast<s32>(hand), item);
        // Cleared so that a later start does not equip the same item again. The item id was copied
        // out first, as r refers to the slot being reset.
        r = BattlePlayer::HandReservation{};
        m_world.refreshHandModel(p, static_cast<s32>(hand));
        changed = true;
        weapon = weapon || (item >= 0 && m_world.isWeapon(item));
    }
    // Goes over both hands, reserved or not, so that an empty hand does not keep showing a model.
    for (s32 hand = 0; hand < static_cast<s32>(BattlePlayer::kHandCount); ++hand) {
        if (m_world.handItem(p, hand) < 0) m_world.dropHandModel(p, hand);
    }
    if (!changed) return false;
    if (m_world.stanceId(p) != e.poise) m_world.reloadWeaponMotions(p);
    p.setBattleFlag(kFlagChanging);
    m_world.compactBag();
    if (weapon) m_world.clearIdleMotion(p);
    return true;
}

bool EquipmentChangePerformance::update()
{
    bool all = true;
    for (Entry& e : entries) {
        if (!e.player) continue;
        BattlePlayer& p = *e.player;
        // The flags latch: once a member was seen idle it counts as idle, even if a stance motion
        // starts later.
        if (m_world.motionActionState(p) == 0) e.flags |= kIdle | kIdleToo;
        if (m_world.areMotionsReady(p)) e.flags |= kMotionsReady;
        if ((e.flags & kMotionsReady) && !(e.flags & kStanceDone)) {
            e.flags |= kStanceChecked;
            const s32 stance = m_world.stanceId(p);
            // While the old stance's motion still plays, the new one is requested and checked
            // again on the next update.
            if (m_world.isStanceMotionPlaying(p, e.poise) && stance != e.poise) {
                m_world.startStanceMotion(p);
            } else {
                e.flags |= kStanceDone;
            }
        }
        if (e.flags & kStanceChecked) {
            // The count includes the update that first checked the stance, so the sixth such
            // update (6 > 5) ends the wait even if the old motion still plays.
            if (++e.frameCount > kStanceWaitUpdates) e.flags |= kStanceDone;
        }
        // The mask is 0x13. kMotionsReady is not in it because kStanceDone is set only after the
        // motions were ready.
        const u8 ready = kIdle | kIdleToo | kStanceDone;
        if ((e.flags & ready) == ready) {
            settle(e);
        } else {
            all = false;
        }
    }
    return all;
}

void EquipmentChangePerformance::settle(Entry& e)
{
    BattlePlayer& p = *e.player;
    if (p.updateEquipmentCondition()) {
        p.resetAction();
        p.setBattleFlag(kFlagInterrupted);
        p.actions[0].partner = nullptr;
    }
    p.isBerserkFixed();
    // Removed only when the stance changed; otherwise this would take away the motion still in
    // use.
    if (m_world.stanceId(p) != e.poise) m_world.removeStanceMotion(p, e.poise);
    p.clearBattleFlag(kFlagChanging);
    p.playStandbyMotion(kStandbyAfterChange);
    m_world.cancelDecidedAction(p);
    e.player = nullptr;
}

}  // namespace btl
