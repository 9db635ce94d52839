/*
 * Runs the menu page where a party member's gear is put on, taken off or filled in automatically.
 * mssUpdate is a state machine: the build, enter and back phases redraw the page and pass on to a
 * resting phase (tabs, slots or candidates), and the resting phases act on the widget id decided
 * by touch or pad. The input handlers change the member, slot, candidate or phase. drawCandidates
 * rebuilds m_list for the current member and slot, so help, preview and equipping rely on it
 * having run. Widgets, text planes and sprites live outside the page, so mssTerminate has to clear
 * them.
 */
#include "user/world/state/user/menu/page/equipment/mss_equipment.h"

#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/item/menu_se_player.h"

namespace world {

namespace {
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeCancel = 2, kSeCursor = 3;
constexpr u16 kSoundArchive = 1;
constexpr u32 kPlayerEquip = 0, kPlayerRemove = 1;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kFlagsFrame = 3, kFlagsTab = 1, kFlagsEntry = 0x300, kFlagsScroll = 2, kFlagsMarker = 0x400;
constexpr u32 kOriginLeft = 0x02, kOriginCentred = 0x12, kOriginRight = 0x22, kOriginListBand = 0x6000;
// A row's text sits 16 below its top edge, half of the 32 row height: row 2 has its widget at 122
// + 64 = 186 and its text at 138 + 64 = 202. Change the three values together.
constexpr s32 kRowHeight = 32, kRowTop = 122, kTextTop = 138;
constexpr u32 kColourRise = 4;
constexpr u32 kSlotRows = pl::Equipment::kSlotCount;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
// Interface sounds go through here to the common menu archive. The equip and remove sounds come
// from the page's own archive through m_sound instead.
void sound(u32 index) { menuPlaySE(kMenuSeArchive, index); }
const ItemRecord* recordOf(s32 id)
{
    // The range test keeps the cast to s16 lossless: 0x8001 would otherwise turn into -32767.
    // Zero, negative and oversized ids all give null, so callers may pass an empty slot's value
    // directly.
    return id > 0 && id <= 0x7FFF ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr;
}
u32 nameOf(s32 id)
{
    const ItemRecord* r = recordOf(id);
    // The u16 cast stops a negative stored value from widening into a huge message number: -15536
    // becomes 50000. A result of 0 means there is nothing to draw, and callers test for it.
    return r ? static_cast<u16>(r->param4) : 0;
}
u32 helpOf(s32 id)
{
    const ItemRecord* r = recordOf(id);
    return r ? static_cast<u16>(r->param6) : 0;
}
bool g_debugSwitch = false;
MDEquipmentDebugMenu g_debugPage;

// The tabs: left and right along 29..31, L and R change the member, up and down do nothing.
void navigateTabs(CTouchWidgetMng* w, void*)
{
    ds::CPad& pad = ds::CPad::instance();
    const u32 rep = pad.getRepeat();
    // The shoulder buttons are turned into the ids of the arrow widgets, so pad and touch share
    // one path through the input handlers. If both repeat in the same frame, R wins because it is
    // tested last.
    if (rep & ds::kPadL) w->decidedId = kEquipWidgetPrev;
    if (rep & ds::kPadR) w->decidedId = kEquipWidgetNext;
    const s32 f = w->getFocusedId();
    // The ids 29, 30 and 31 must stay consecutive, since a step is plus or minus one. From 30,
    // right gives 31, and another right stays at 31.
    if (f < kEquipWidgetTabEquip || f > kEquipWidgetTabRemove) return;
    s32 to = f;
    if (rep & ds::kPadLeft) to = f > kEquipWidgetTabEquip ? f - 1 : f;
    if (rep & ds::kPadRight) to = f < kEquipWidgetTabRemove ? f + 1 : f;
    if (to != f) {
        // This moves the cursor without setting decidedId, so passing over a tab does not trigger
        // it. The optimum tab would otherwise re-equip the member on the way to the remove tab.
        w->setCursor(kEquipWidgetCursor, static_cast<u32>(to), 0, 0);
        sound(kSeCursor);
    }
}
// Slots and candidates: up and down move within the focused column and choose at once.
void navigateColumns(CTouchWidgetMng* w, void*)
{
    ds::CPad& pad = ds::CPad::instance();
    const u32 rep = pad.getRepeat();
    if (rep & ds::kPadL) w->decidedId = kEquipWidgetPrev;
    if (rep & ds::kPadR) w->decidedId = kEquipWidgetNext;
    if (!(rep & (ds::kPadUp | ds::kPadDown))) return;
    const s32 before = w->getFocusedId();
    w->navigateList(ds::kPadLeft | ds::kPadRight, false, 0);
    const s32 after = w->getFocusedId();
    // Reporting the new row as decided makes the input handler select it and refresh the help. At
    // the end of a column the focus stays put and nothing is reported; otherwise the handler would
    // take the same id as a confirmation.
    if (after != before) w->decidedId = after;
}
}  // namespace

MSSEquipment::MSSEquipment() = default;
MSSEquipment::~MSSEquipment() = default;

pl::Player* MSSEquipment::memberPlayer() const { return mssPresentMember(m_member); }

void MSSEquipment::mssInitialize()
{
    m_list = std::make_unique<EquipCandidates>();
    m_phase = kBuild;
    m_removeMode = 0;
    mssClearTextPlane(kPlaneBottom);
    m_member = static_cast<u8>(getMenu()->selectedMember() & 0xFF);
    // An order outside the party falls back to the first member, because m_member is handed to the
    // lookup and candidate calls as it is.
    if (m_member >= kPartyOrders) m_member = 0;
    mssTakeFieldCamera(getMenu(), 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(getMenu()->statusLabelSprite(), getMenu()->conditionIconSprite());
    plane.reset();
    plane.close();
    m_sound = std::make_unique<MenuSePlayer>();
    m_sound->load(kSoundArchive);
    createFrames();
}

void MSSEquipment::mssTerminate()
{
    // selectedMember() gives a reference, so this writes the member reached with L and R back to
    // the menu, and the choice outlasts the page.
    getMenu()->selectedMember() = m_member;
    if (m_sound) {
        m_sound->unloadAll();
        m_sound->stop();
        m_sound.reset();
    }
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    // The navigator is a plain function pointer in the global manager. Left set, it would go on
    // steering by this page's widget ids after the page has closed.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    mssGiveBackFieldCamera(getMenu(), true);
    // The status plane is a singleton that may already have been released, so its existence is
    // checked before it is closed, stripped of its sprites and released.
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    m_list.reset();
    mssUpdateFloatCondition();
}

void MSSEquipment::createFrames()
{
    CTouchWidgetMng& w = widgets();
    w.createWidget(kEquipWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kEquipMsgTitle), kFlagsFrame);
    w.createWidget(kEquipWidgetMember, 0, 24, 480, 64, 0, 0, kFlagsFrame);
    w.createWidget(kEquipWidgetHelp, 0, 88, 480, 32, 0, 0, kFlagsFrame);
    w.createWidget(kEquipWidgetSlots, 0, 120, 256, 164, 0, 0, kFlagsFrame);
    w.createWidget(kEquipWidgetCandidates, 256, 120, 224, 164, 0, 0, kFlagsFrame);
}

void MSSEquipment::drawSlots()
{
    pl::Player* p = memberPlayer();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    // The top plane also holds the title, panel and help, so just the slot frame's rectangle is
    // wiped here, not the whole plane.
    mssClearTextArea(0, 120, 256, 164);
    for (u32 i = 0; i < kSlotRows; ++i) {
        const s32 y = kTextTop + kRowHeight * static_cast<s32>(i);
        widgets().createWidget(kEquipWidgetSlot + static_cast<s32>(i), 58, kRowTop + kRowHeight * static_cast<s32>(i), 196,
                               kRowHeight, 0, 0, kFlagsEntry);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
        mssDrawShadowMessage(30, y, kEquipMsgSlotFirst + i, 0, nullptr);
        // Without a player the row still gets its widget and slot label, so cursor and highlight
        // calls keep valid targets.
        if (!p) continue;
        // The item drawn is what mssEquipShownItem makes of the slot's content, which need not be
        // the raw value stored in the slot.
        const s32 shown = mssEquipShownItem(i, p->getEquipment().get(i));
        if (const u32 name = nameOf(shown)) {
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
            mssDrawShadowMessage(82, y, name, 0, nullptr);
        }
    }
    // The two columns register their lengths separately: the slots under 1 and the candidates
    // under 0.
    widgets().setItemCount(1, static_cast<s32>(kSlotRows));
}

// Rebuilds and draws the bag items for the current slot. With choosing false the list is a dimmed
// preview that cannot be touched; with true the rows can be picked. Both modes refill m_list, so
// an index into the old list is stale after this call.
void MSSEquipment::drawCandidates(bool choosing)
{
    CTouchWidgetMng& w = widgets();
    // Candidate ids start at 0x10000 and slot ids at 0x20000, so a range of 0x10000 removes every
    // possible candidate row and stops just short of slot 0. Without it, a shorter new list would
    // leave old rows behind.
    w.deleteWidget(kEquipWidgetCandidate, 0x10000);
    mssClearTextPlane(kPlaneBottom);
    pl::Player* p = memberPlayer();
    if (p) mssBuildEquipCandidates(*p, m_member, m_slot, false, m_list.get());
    else m_list->count = 0;
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    const u32 colour = choosing ? kTextColourNormal : kTextColourDisabled;
    for (u32 i = 0; i < m_list->count; ++i) {
        const s32 id = m_list->ids[i];
        const s32 y = kTextTop + kRowHeight * static_cast<s32>(i);
        u32 flags = kFlagsEntry;
        if (!choosing) flags |= kTwUntouchable;
        w.createWidget(kEquipWidgetCandidate + static_cast<s32>(i), 258, kRowTop + kRowHeight * static_cast<s32>(i), 200,
                       kRowHeight, 0, 0, flags);
        mssSelectTextPlane(kPlaneBottom, colour, kOriginLeft | kOriginListBand);
        if (const u32 name = nameOf(id)) mssDrawShadowMessage(282, y, name, 0, nullptr);
        // The bag may have no entry for the id; the count is then drawn as 0.
        const ItemBagEntry* e = bag.find(static_cast<u16>(id));
        mssSelectTextPlane(kPlaneBottom, colour, kOriginRight | kOriginListBand);
        mssDrawShadowTextFormat(450, y, "%d", e ? e->count : 0);
    }
    w.setItemCount(0, static_cast<s32>(m_list->count));
    // The window is 160 high, which is five rows of 32. Seven candidates give a content height of
    // 224, so 64 of it lies outside the window.
    w.setList(kRowTop, 160, kRowHeight * static_cast<s32>(m_list->count));
    w.createWidget(kEquipWidgetScroll, 458, kRowTop, 20, 160, 0, 0, kFlagsScroll);
}

void MSSEquipment::drawHelp(s32 item)
{
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    // The area is wiped before the text test, so an empty slot or item 0 leaves the help line
    // blank instead of showing the previous text.
    mssClearTextArea(0, 88, 480, 32);
    if (const u32 help = helpOf(item)) mssDrawShadowMessage(24, 104, help, 0, nullptr);
}

// Draws the member's name, picture and values. With a candidate chosen, it computes a second set
// of values as if that item were in m_slot and shows a marker and the new number beside each value
// that would differ.
void MSSEquipment::drawPanel(bool withCandidate)
{
    pl::Player* p = memberPlayer();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssClearTextArea(0, 24, 480, 64);
    // Cleared before the early return, so previewShown() cannot report a preview belonging to an
    // earlier member.
    m_previewShown = false;
    if (!p) return;
    const s32 character = p->getCharacterId();
    // The character id is used directly as a sprite index, so ids outside the pool are skipped and
    // the panel goes without a picture.
    if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) {
        mssShowPoolSprite(24, 34, static_cast<u32>(character));
        mssSetPoolSpriteFlipV(static_cast<u32>(character), true);
    }
    mssDrawShadowText(72, 40, p->getName());
    mssEquipPanelValues(*p, -1, 0, m_panel);
    // The index is checked against the list because it may be empty; the panel then shows the
    // current values alone.
    if (withCandidate && m_candidate < m_list->count) {
        mssEquipPanelValues(*p, static_cast<s32>(m_slot), m_list->at(m_candidate), m_preview);
        m_previewShown = true;
    }
    // Eleven rows 8 points apart: the small font, or they would run into each other.
    const DGSTextContext before = DGSCurrentTextContext();
    mssSelectTextFont(kMssSmallFont);
    for (u32 k = 0; k < kEquipPanelValues; ++k) {
        // Values 0 to 4 fill the left column and 5 to 10 the right. Value 7 lands at x 320, y 32 +
        // 8 * 2 = 48, with its number ending at 416 and any preview starting at 432.
        const bool left = k < 5;
        const s32 x = left ? 176 : 320;
        const s32 y = 32 + 8 * static_cast<s32>(left ? k : k - 5);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
        mssDrawShadowMessage(x, y, kEquipMsgValueFirst + k, 0, nullptr);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
        mssDrawShadowTextFormat(x + 96, y, "%d", m_panel[k]);
        // Equal values stop here, so the colour choice below has to tell apart a rise and a fall
        // and nothing else.
        if (!m_previewShown || m_preview[k] == m_panel[k]) continue;
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
        mssDrawShadowMessage(x + 104, y, kEquipMsgMarker, 0, nullptr);
        mssSelectTextPlane(kPlaneTop, m_preview[k] > m_panel[k] ? kColourRise : kTextColourDown, kOriginLeft);
        mssDrawShadowTextFormat(x + 112, y, "%d", m_preview[k]);
    }
    // The font was switched for the rows above; restoring the saved context keeps later text on
    // the page from being drawn in the small font.
    mssApplyTextContext(before);
}

// Runs one phase per call. A phase set here or in an input handler takes effect on the next
// update: opening the page takes one call to build, one to draw the slots, and the third is the
// first to read input.
void MSSEquipment::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Cleared first and set again at the end for the resting phases, so the pad cannot decide
    // anything while a transition phase is pending.
    w.navigator = nullptr;
    w.navigatorArg = this;
    const s32 id = w.decidedId;
    pl::Player* p = memberPlayer();
    switch (m_phase) {
    case kBuild:
        m_slot = 0;
        m_candidate = 0;
        mssClearTextPlane(kPlaneTop);
        w.clear();
        createFrames();
        w.createWidget(kEquipWidgetTabEquip, 8, 284, 120, 36, 0, static_cast<s32>(kEquipMsgTabEquip), kFlagsTab);
        w.createWidget(kEquipWidgetTabOptimum, 136, 284, 120, 36, 0, static_cast<s32>(kEquipMsgTabOptimum), kFlagsTab);
        w.createWidget(kEquipWidgetTabRemove, 264, 284, 120, 36, 0, static_cast<s32>(kEquipMsgTabRemove), kFlagsTab);
        w.setCursor(kEquipWidgetCursor, kEquipWidgetTabEquip, 0, 0);
        w.highlightInRange(kEquipWidgetTabEquip, 3, kEquipWidgetTabEquip);
        m_phase = kEnterSlots;
        break;
    case kEnterSlots:
        mssShowSpritePool(false);
        // Removes two ids from 16 on, the previous and next arrows, which belong to the tab phase.
        // L and R still change the member, since navigateColumns reports those ids itself.
        w.deleteWidget(kEquipWidgetPrev, 2);
        drawPanel(false);
        // Creates the slot widgets that the cursor and highlight calls below refer to by id, so it
        // has to come before them.
        drawSlots();
        w.deleteWidget(kEquipWidgetMarker, 1);
        w.setCursor(kEquipWidgetCursor, static_cast<u32>(kEquipWidgetSlot + static_cast<s32>(m_slot)), 0, 0);
        drawHelp(p ? p->getEquipment().get(m_slot) : 0);
        drawCandidates(false);
        w.highlightInRange(kEquipWidgetSlot, static_cast<s32>(kSlotRows), static_cast<u32>(kEquipWidgetSlot + static_cast<s32>(m_slot)));
        m_phase = kSlots;
        break;
    case kEnterCandidates:
        m_candidate = 0;
        // Must precede the help and panel calls, which read the first entry of the list it
        // rebuilds. m_candidate is reset before it so that the preview matches the cursor's row.
        drawCandidates(true);
        // A second cursor stays on the chosen slot while the main one moves through the
        // candidates. The phases that go back delete it.
        w.setCursor(kEquipWidgetMarker, static_cast<u32>(kEquipWidgetSlot + static_cast<s32>(m_slot)), 0, kFlagsMarker);
        w.setCursor(kEquipWidgetCursor, kEquipWidgetCandidate, 0, 0);
        drawHelp(m_list->count ? m_list->at(0) : 0);
        drawPanel(true);
        w.highlightInRange(kEquipWidgetCandidate, static_cast<s32>(m_list->count), kEquipWidgetCandidate);
        w.setListTop(0);
        m_phase = kCandidates;
        break;
    case kBackToSlots:
        drawPanel(false);
        drawSlots();
        w.setCursor(kEquipWidgetCursor, static_cast<u32>(kEquipWidgetSlot + static_cast<s32>(m_slot)), 0, 0);
        w.deleteWidget(kEquipWidgetMarker, 1);
        drawHelp(p ? p->getEquipment().get(m_slot) : 0);
        drawCandidates(false);
        w.highlightInRange(kEquipWidgetSlot, static_cast<s32>(kSlotRows), static_cast<u32>(kEquipWidgetSlot + static_cast<s32>(m_slot)));
        m_phase = kSlots;
        break;
    case kBackToTabs:
        w.createWidget(kEquipWidgetPrev, 0, 24, 24, 64, 0, 0, kTwArrowLeft);
        w.createWidget(kEquipWidgetNext, 456, 24, 24, 64, 0, 0, kTwArrowRight);
        drawPanel(false);
        drawSlots();
        w.deleteWidget(kEquipWidgetMarker, 1);
        // The cursor returns to the tab that led into the slots, as remembered in m_removeMode.
        w.setCursor(kEquipWidgetCursor, m_removeMode ? kEquipWidgetTabRemove : kEquipWidgetTabEquip, 0, 0);
        drawHelp(0);
        drawCandidates(false);
        w.highlightInRange(kEquipWidgetSlot, static_cast<s32>(kSlotRows), 0);
        m_phase = kTabs;
        break;
    case kTabs:
    case kSlots:
    case kCandidates:
        if (id != 0) onActivated(id);
        break;
    default: break;
    }
    // The pad's hook for the phase the page is in now (the widget manager runs it next frame).
    if (m_phase == kTabs) w.navigator = &navigateTabs;
    if (m_phase == kSlots || m_phase == kCandidates) w.navigator = &navigateColumns;
    if (MenuModelRecord* models = getMenu()->menuModels()) mssUpdateModelRecords(models);
}

void MSSEquipment::onActivated(s32 id)
{
    switch (m_phase) {
    case kTabs: inputTabs(id); break;
    case kSlots: inputSlots(id); break;
    case kCandidates: inputCandidates(id); break;
    default: break;
    }
}

void MSSEquipment::changeMember(bool next)
{
    // The search skips members who may not use the equipment submenu. The slot is kept, so the
    // same slot can be compared across members, while the candidate index is reset because it
    // belonged to the old member's list.
    m_member = static_cast<u8>(next ? mssNextEligibleMember(m_member, kEquipSubMenu)
                                    : mssPrevEligibleMember(m_member, kEquipSubMenu));
    m_candidate = 0;
}

void MSSEquipment::inputTabs(s32 id)
{
    CTouchWidgetMng& w = widgets();
    switch (id) {
    case kEquipWidgetCancel:
        getMenu()->bridgeToRoot(this, 0, 0);
        sound(kSeCancel);
        return;
    case kEquipWidgetTabEquip:
    case kEquipWidgetTabRemove:
        m_removeMode = id == kEquipWidgetTabRemove ? 1 : 0;
        w.highlightInRange(kEquipWidgetTabEquip, 3, static_cast<u32>(id));
        sound(kSeCursor);
        m_phase = kEnterSlots;
        return;
    case kEquipWidgetTabOptimum: {
        pl::Player* p = memberPlayer();
        // Both hands are read before the change, because reloadWeapons compares them with the
        // state afterwards to decide which models to load.
        const s32 right = p ? p->getEquipment().get(pl::Equipment::kRightHand) : 0;
        const s32 left = p ? p->getEquipment().get(pl::Equipment::kLeftHand) : 0;
        if (!p || mssEquipOptimum(*p, m_member) == 0) {
            sound(kSeRefuse);
        } else {
            reloadWeapons(right, left);
            m_sound->play(kSoundArchive, kPlayerEquip);
        }
        drawPanel(false);
        drawSlots();
        return;
    }
    case kEquipWidgetPrev:
    case kEquipWidgetNext:
        changeMember(id == kEquipWidgetNext);
        drawPanel(false);
        drawCandidates(false);
        drawSlots();
        sound(kSeCursor);
        return;
    default: return;
    }
}

void MSSEquipment::removeSlot()
{
    pl::Player* p = memberPlayer();
    // Empty or lower values count as nothing to remove. The refusal leaves the phase alone, so the
    // page stays as it was.
    if (!p || p->getEquipment().get(m_slot) <= pl::Equipment::kEmpty) {
        sound(kSeRefuse);
        return;
    }
    const s32 right = p->getEquipment().get(pl::Equipment::kRightHand);
    const s32 left = p->getEquipment().get(pl::Equipment::kLeftHand);
    p->unequipSlot(m_slot);
    reloadWeapons(right, left);
    m_phase = kBackToSlots;
    m_sound->play(kSoundArchive, kPlayerRemove);
}

// Picking a slot takes two steps: the first decision on another slot selects it and previews its
// candidates, and a second on the same slot removes the item or opens the list, depending on
// m_removeMode.
void MSSEquipment::inputSlots(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kEquipWidgetCancel) {
        m_phase = kBackToTabs;
        sound(kSeCancel);
        return;
    }
    if (id == kEquipWidgetPrev || id == kEquipWidgetNext) {
        changeMember(id == kEquipWidgetNext);
        m_phase = kBackToSlots;
        sound(kSeCursor);
        return;
    }
    const s32 slot = id - kEquipWidgetSlot;
    // Ids are turned into rows by subtraction: 0x20003 gives slot 3, while tab id 29 gives a
    // negative number and is ignored.
    if (slot < 0 || slot >= static_cast<s32>(kSlotRows)) return;
    if (static_cast<u32>(slot) != m_slot) {
        m_slot = static_cast<u32>(slot);
        w.setCursor(kEquipWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kEquipWidgetSlot, static_cast<s32>(kSlotRows), static_cast<u32>(id));
        pl::Player* p = memberPlayer();
        drawHelp(p ? p->getEquipment().get(m_slot) : 0);
        drawCandidates(false);
        sound(kSeCursor);
        return;
    }
    if (m_removeMode) {
        removeSlot();
        return;
    }
    // This reads the list drawn for the selected slot, so an empty one is refused before the
    // candidate phase can begin.
    if (m_list->count == 0) {
        sound(kSeRefuse);
        return;
    }
    m_phase = kEnterCandidates;
    sound(kSeConfirm);
}

void MSSEquipment::inputCandidates(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kEquipWidgetCancel) {
        m_phase = kBackToSlots;
        sound(kSeCancel);
        return;
    }
    if (id == kEquipWidgetPrev || id == kEquipWidgetNext) {
        changeMember(id == kEquipWidgetNext);
        m_phase = kBackToSlots;
        sound(kSeCursor);
        return;
    }
    // The remove tab acts at once here, on the slot whose candidates are open, whatever
    // m_removeMode says.
    if (id == kEquipWidgetTabRemove) {
        removeSlot();
        return;
    }
    // Touching a slot abandons the choice and goes back with that slot selected. A candidate id
    // such as 0x10002 gives a negative slot and falls through to the row test below.
    if (const s32 slot = id - kEquipWidgetSlot; slot >= 0 && slot < static_cast<s32>(kSlotRows)) {
        m_slot = static_cast<u32>(slot);
        m_phase = kBackToSlots;
        sound(kSeCancel);
        return;
    }
    const s32 i = id - kEquipWidgetCandidate;
    if (i < 0 || i >= static_cast<s32>(m_list->count)) return;
    if (static_cast<u32>(i) != m_candidate) {
        m_candidate = static_cast<u32>(i);
        w.setCursor(kEquipWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kEquipWidgetCandidate, static_cast<s32>(m_list->count), static_cast<u32>(id));
        drawHelp(m_list->at(m_candidate));
        drawPanel(true);
        sound(kSeCursor);
        return;
    }
    // Reached when the row already selected is decided again, so its help and preview have been
    // shown first and m_candidate is within the list.
    equip();
}

void MSSEquipment::equip()
{
    pl::Player* p = memberPlayer();
    if (!p) return;
    const s32 right = p->getEquipment().get(pl::Equipment::kRightHand);
    const s32 left = p->getEquipment().get(pl::Equipment::kLeftHand);
    // On failure the phase stays in the candidates, so another item can be tried straight away.
    if (!p->equipItem(m_slot, m_list->at(m_candidate), false)) {
        sound(kSeRefuse);
        return;
    }
    m_phase = kBackToSlots;
    reloadWeapons(right, left);
    m_sound->play(kSoundArchive, kPlayerEquip);
}

// Loads weapon models for the hands whose item differs from the values captured before the change.
// Armour changes that leave both hands alone load nothing.
void MSSEquipment::reloadWeapons(s32 rightBefore, s32 leftBefore)
{
    pl::Player* p = memberPlayer();
    if (!p) return;
    const bool rightChanged = p->getEquipment().get(pl::Equipment::kRightHand) != rightBefore;
    const bool leftChanged = p->getEquipment().get(pl::Equipment::kLeftHand) != leftBefore;
    if (rightChanged && leftChanged) {
        // When both hands changed and the left ended up empty, the old left model is released
        // before the pair is loaded, provided the earlier item had an equipment record.
        if (p->getEquipment().get(pl::Equipment::kLeftHand) == pl::Equipment::kEmpty && mssEquipRecord(leftBefore))
            p->releaseWeaponModel(pl::Equipment::kLeftHand);
        p->loadWeaponModels(true);
    } else if (rightChanged) {
        p->loadWeaponModel(pl::Equipment::kRightHand, true);
    } else if (leftChanged) {
        p->loadWeaponModel(pl::Equipment::kLeftHand, true);
    }
}

bool MDEquipmentDebugMenu::enabled() { return g_debugSwitch; }

void MDEquipmentDebugMenu::draw(debug::DGMenuSystem&)
{
    debug::DGMenuSystem::printLine(0, 0, "USE:<%s>", g_debugSwitch ? "ENABLE" : "DISABLE");
}

void MDEquipmentDebugMenu::input(s32 line, debug::IDGPad* pad)
{
    // The page has a single line, so other line numbers are ignored, as is a missing pad. The
    // trigger test flips the switch once per press.
    if (line == 0 && pad && pad->isDecide(debug::IDGPad::kTrigger)) g_debugSwitch = !g_debugSwitch;
}

void mssAttachEquipmentDebugPage(debug::IDGSubMenu* parent)
{
    // The page is a static object, so the pointer given to the parent stays valid after this call.
    if (parent) parent->addSubMenu(&g_debugPage);
}

void mssDetachEquipmentDebugPage(debug::IDGSubMenu* parent)
{
    // Removal goes by name, so name() has to return the same text at attach and detach.
    if (parent) parent->removeSubMenu(g_debugPage.name());
}

}  // namespace world
