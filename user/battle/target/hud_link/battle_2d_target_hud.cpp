/*
 * Turns the target choice's input questions and display requests into calls on the battle HUD
 * singleton, which is looked up anew for each request, so it must exist before the first one runs.
 * Fighter positions and gauge values come from the roster handed to the constructor, while sounds
 * and the status reset go through optional hooks. The list pick is the one answer that is kept:
 * newFrame has to run between frames, or the earlier pick is returned again.
 */
#include "user/battle/target/hud_link/battle_2d_target_hud.h"

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/touch/battle_touch_gesture.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {

Battle2D& Hud() { return *Battle2D::instance(); }

bool partySideMode(s32 mode) { return mode == 0 || mode == 1 || mode == 4; }

// An unknown key maps to no bits, so the mask in padTriggered is zero and the answer is false.
u16 padBit(s32 key)
{
    switch (key) {
    case TargetChoiceHud::kPadL: return ds::kPadL;
    case TargetChoiceHud::kPadLeft: return ds::kPadLeft;
    case TargetChoiceHud::kPadRight: return ds::kPadRight;
    default: return 0;
    }
}

}  // namespace

bool Battle2DTargetHud::buttonTriggered(s32 kind) const { return Hud().isButtonTriggered(kind); }

bool Battle2DTargetHud::padTriggered(s32 key) const { return (ds::CPad::instance().getTrigger() & padBit(key)) != 0; }

s32 Battle2DTargetHud::listPick() const
{
    // Reading the list also handles its swipes and pad navigation, so it runs once and later
    // questions get the kept result. When the swipe handler reports true, pickSelectList is not
    // called and -1 is kept.
    if (!m_listRead) {
        m_listRead = true;
        m_listPick = Hud().swipeSelectList() ? -1 : Hud().lists.pickSelectList(false, &Battle2D::padNavigate, &Hud());
    }
    return m_listPick;
}

bool Battle2DTargetHud::tapped() const { return Hud().isTapConfirmed(); }

s32 Battle2DTargetHud::fighterPick() const
{
    Battle2D& hud = Hud();
    // The touch test has to run first because tapPickId is read right after it; ids outside 0 to
    // 10 come back as -1.
    hud.pickFighterByTouch();
    return hud.tapPickId >= 0 && hud.tapPickId < kFighterIds ? hud.tapPickId : -1;
}

s32 Battle2DTargetHud::gesture() const
{
    if (Hud().getGesture(kGestureToMonsters) != 0) return kGestureToMonsters;
    if (Hud().getGesture(kGestureToParty) != 0) return kGestureToParty;
    return -1;
}

bool Battle2DTargetHud::listIdle() const { return Hud().lists.list.scroll.on == 0; }

void Battle2DTargetHud::playSound(s32 sound)
{
    if (m_sound) m_sound(m_soundArg, sound);
}

void Battle2DTargetHud::setHighlight(s32 id, s32 highlight)
{
    if (id < 0 || id >= kFighterIds) return;
    Battle2D& hud = Hud();
    const u8 cursor = static_cast<u8>(kHandCursorBase + id);
    if (highlight == kHidden) {
        hud.hideHandCursor(cursor);
        return;
    }
    // The screen point is read again on each show, so repeating the call keeps the cursor on a
    // fighter that has moved.
    const HudRoster::Fighter f = m_roster.byId(id);
    hud.placeHandCursor(cursor, f.screenX, f.screenY);
    if (highlight == kBlinking) {
        hud.blinkHandCursor(cursor);
    } else {
        hud.showHandCursorStill(cursor);
    }
}

void Battle2DTargetHud::hideAllHandCursors() { Hud().hideAllHandCursors(); }

void Battle2DTargetHud::showTargetList(s32 mode, const s32* ids, const bool* allowed, s32 count, s32 selectedId)
{
    HudLists& lists = Hud().lists;
    const s8 table = static_cast<s8>(partySideMode(mode) ? kPartyTable : kMonsterTable);
    // A lone "all" entry has its own list form; otherwise the entries are cut to what the list can
    // hold.
    if (count == 1 && ids[0] == kAllEntry) {
        lists.setAllOnlyTarget(table);
    } else {
        s32 flags[BattleSelectList::kEntries] = {};
        const s32 n = count < BattleSelectList::kEntries ? count : BattleSelectList::kEntries;
        for (s32 i = 0; i < n; ++i) flags[i] = allowed[i] ? 1 : 0;
        lists.setSelectEntries(static_cast<u8>(n), table, ids);
        lists.setSelectFlags(static_cast<u8>(n), table == kPartyTable, flags);
        lists.drawSelectList(false);
        lists.selectListId(selectedId);
    }
    lists.scrollSelectList(false);
    // Taken last, so that it matches the cursor as the selection and the scroll step left it.
    lists.selectIndex = lists.list.cursor;
}

void Battle2DTargetHud::setButtons(s32 mode, bool, bool)
{
    Battle2D& hud = Hud();
    // Only modes 0 and 2 set the message of button 1; the other modes leave it as it was.
    if (mode == 0) hud.setButtonMessage(kChoiceButtons, 1, kPartyButtonMessage);
    if (mode == 2) hud.setButtonMessage(kChoiceButtons, 1, kMonsterButtonMessage);
    hud.setButtonMessage(kChoiceButtons, 2, kAllButtonMessage);
}

void Battle2DTargetHud::setAllMarker(bool on) { Hud().setButtonMarker(kChoiceButtons, 2, on, kAllMarkerWidget); }

void Battle2DTargetHud::removeButtons() { Hud().hideButtons(kChoiceButtons); }

void Battle2DTargetHud::showPartyGauges(bool hp, bool mp)
{
    Battle2D& hud = Hud();
    for (s32 slot = 0; slot < kPartySlots; ++slot) {
        BattleHpGauge& gauge = hud.hpGauge[slot];
        const HudRoster::Fighter f = m_roster.partySlot(static_cast<u32>(slot));
        // Switching the gauge off here also clears one left over from a member who is no longer
        // present.
        if (!(hp || mp) || !f.exists || !f.present) {
            gauge.setActive(false);
            continue;
        }
        gauge.setPosition(packPoint(f.screenX, f.screenY + kGaugeDrop));
        if (hp) {
            gauge.setValue(f.maxHp, f.hp);
        } else {
            gauge.setValueFlat(f.maxMp, f.mp);
        }
        gauge.setActive(true);
    }
}

void Battle2DTargetHud::resetStatus()
{
    if (m_reset) m_reset(m_resetArg);
}

s32 Battle2DTargetHud::battleLayout() const { return BattleParameter::instance().partyLayoutId(); }

}  // namespace btl
