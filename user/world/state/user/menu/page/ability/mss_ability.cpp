/*
 * Runs the page where a party member's automatic slot and command slots are given abilities. Each
 * screen is a pair of phases: a build phase draws it in one update, then an input phase waits for
 * widget ids. Slots lead to choices, and a choice that stands for a group leads to its children;
 * assigning an ability or changing the member returns to the slots. The pad hooks write decidedId,
 * so pad and touch take the same route through onActivated. m_onAuto and m_slotIndex name the slot
 * being edited on all three screens.
 */
#include "user/world/state/user/menu/page/ability/mss_ability.h"

#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/character/player/player_ability.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/common/ability/ability_types.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/ability/ability_rules.h"

namespace world {

namespace {
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeCancel = 2, kSeCursor = 3;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kFlagsFrame = 3, kFlagsEntry = 0x300, kFlagsScroll = 2, kFlagsMarker = 0x400;
// The slot screen's rows stand still: outside any scrolling list, so a touch reaches them.
constexpr u32 kFlagsSlot = kFlagsEntry & ~static_cast<u32>(kTwListMember);
constexpr u32 kOriginLeft = 0x02, kOriginList = 0x6002;
constexpr u32 kWordName = 10, kWordLevel = 11, kWordCharacter = 12;
constexpr u32 kMsgCharacterFirst = 51000;
constexpr s32 kListTop = 106, kListVisible = 176, kEntryHeight = 40;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
void sound(u32 index) { menuPlaySE(kMenuSeArchive, index); }

// The name and help messages of an ability, or of the item of that id.
u32 nameOf(u32 id)
{
    // Ability records are asked first, then items, because a child of the item command is an item
    // id stored in an ability slot. An id above 0x7FFF does not fit the item lookup, and an
    // unknown one gives message 0.
    if (const AbilityRecord* a = common::AbilityData::instance().findAbility(id)) return a->nameMessageId;
    const ItemRecord* r = id <= 0x7FFF ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr;
    return r ? static_cast<u16>(r->param4) : 0;
}
u32 helpOf(u32 id)
{
    if (const AbilityRecord* a = common::AbilityData::instance().findAbility(id)) return a->helpMessageId;
    const ItemRecord* r = id <= 0x7FFF ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr;
    return r ? static_cast<u16>(r->param6) : 0;
}

// The slot screen: one column of the automatic row and the seven command slots, wrapping
// between the two groups; L and R change the member.
void navigateSlots(CTouchWidgetMng* w, void*)
{
    ds::CPad& pad = ds::CPad::instance();
    const u32 rep = pad.getRepeat();
    // L and R report the arrow widgets as decided, so inputSlots handles them like a touch on the
    // arrows.
    if (rep & ds::kPadL) w->decidedId = kAbilityWidgetPrev;
    if (rep & ds::kPadR) w->decidedId = kAbilityWidgetNext;
    const s32 f = w->getFocusedId();
    // While the decide key is held, the cursor does not cross between the automatic row and the
    // commands, so a command being dragged stays within its group.
    const bool held = (pad.getHold() & w->decideKeyMask) != 0;
    s32 to = f;
    if (rep & ds::kPadDown) {
        if (f == kAbilityWidgetEntry) to = held ? f : kAbilityWidgetCommand;
        else if (f == kAbilityWidgetCommand + kCommandSlots - 1) to = held ? f : kAbilityWidgetEntry;
        else to = f + 1;
    } else if (rep & ds::kPadUp) {
        if (f == kAbilityWidgetEntry) to = held ? f : kAbilityWidgetCommand + kCommandSlots - 1;
        else if (f == kAbilityWidgetCommand) to = held ? f : kAbilityWidgetEntry;
        else to = f - 1;
    }
    if (to == f) return;
    w->setCursor(kAbilityWidgetCursor, static_cast<u32>(to), 0, 0);
    // Reporting the new row makes inputSlots select it and redraw the help. As it differs from the
    // current selection, it does not open the choices.
    if (!(held && f == kAbilityWidgetEntry)) w->decidedId = to;
}
void navigateGrid(CTouchWidgetMng* w, void* columns)
{
    const u32 rep = ds::CPad::instance().getRepeat();
    if (rep & ds::kPadL) w->decidedId = kAbilityWidgetPrev;
    if (rep & ds::kPadR) w->decidedId = kAbilityWidgetNext;
    if (!(rep & ds::kPadDirections)) return;
    const s32 before = w->getFocusedId();
    // The argument is the column count itself carried in the pointer, 2 for choices and 3 for
    // children, not an address.
    w->navigateGrid(0, false, static_cast<s32>(reinterpret_cast<uintptr_t>(columns)));
    const s32 after = w->getFocusedId();
    if (after != before) w->decidedId = after;
}
}  // namespace

pl::Player* MSSAbility::memberPlayer() const { return mssPresentMember(static_cast<u32>(m_member)); }

common::AbilityIDList& MSSAbility::targetList() const
{
    // memberPlayer() can be null and is not tested here, so a caller checks it first, as
    // inputChoices and inputChildren do.
    pl::PlayerAbility& a = memberPlayer()->getPlayerAbility();
    return m_onAuto ? static_cast<common::AbilityIDList&>(a.automatic()) : a.current();
}

void MSSAbility::mssInitialize()
{
    pl::plCreateSharedAbilityLists();
    mssClearTextPlane(kPlaneBottom);
    // The low byte is read as signed, so 255 becomes -1 and falls back to order 0, as does a
    // number past the last party order.
    m_member = static_cast<s8>(getMenu()->selectedMember() & 0xFF);
    if (m_member < 0 || m_member >= static_cast<s8>(kPartyOrders)) m_member = 0;
    mssTakeFieldCamera(getMenu(), 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(getMenu()->statusLabelSprite(), getMenu()->conditionIconSprite());
    plane.reset();
    plane.close();
    if (pl::Player* p = memberPlayer()) {
        DGSSetWord(kWordName, p->getName());
        DGSSetWordFormat(kWordLevel, u"%d", p->getLevel());
        // The character's own word (message 51000 + character id); empty without the text.
        const u32 message = kMsgCharacterFirst + static_cast<u32>(p->getCharacterId());
        const char16_t* text = DGSMsdList()->numObjects > 0 ? DGSGetText(message, 0, DGSMsdAll()) : nullptr;
        DGSSetWord(kWordCharacter, text ? text : u"");
    }
    // The first mssUpdate builds the slots. The frames made below stand until then, when
    // buildFrame clears them and makes them anew.
    m_phase = kBuildSlots;
    m_slotIndex = 0;
    m_onAuto = 0;
    m_dragFrom = -1;
    m_dragging = false;
    CTouchWidgetMng& w = widgets();
    w.createWidget(kAbilityWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kAbilityMsgTitle), kFlagsFrame);
    w.createWidget(kAbilityWidgetMember, 0, 24, 480, 48, 0, 0, kFlagsFrame);
    w.createWidget(kAbilityWidgetHelp, 0, 72, 480, 32, 0, 0, kFlagsFrame);
    w.createWidget(kAbilityWidgetAutoFrame, 0, 104, 480, 36, 0, 0, kFlagsFrame);
    w.createWidget(kAbilityWidgetCommandFrame, 0, 140, 480, 144, 0, 0, kFlagsFrame);
}

void MSSAbility::mssTerminate()
{
    // The menu gets back the member last shown here, who may differ from the one the page was
    // opened for.
    getMenu()->selectedMember() = static_cast<u32>(static_cast<u8>(m_member));
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    // The hook points at this page's functions, so it must not stay set once the page has ended.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    mssGiveBackFieldCamera(getMenu(), true);
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    pl::plDestroySharedAbilityLists();
}

// Empties both planes and the widgets, so a build method calls this before it makes its own rows
// and cursor. The list layout has one tall frame and no arrow widgets; the slot layout has two
// frames and both arrows. Without a member the frames are still made, but the name, HP and MP are
// left out.
void MSSAbility::buildFrame(bool list)
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    mssShowSpritePool(false);
    w.createWidget(kAbilityWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kAbilityMsgTitle), kFlagsFrame);
    w.createWidget(kAbilityWidgetMember, 0, 24, 480, 48, 0, 0, kFlagsFrame);
    w.createWidget(kAbilityWidgetHelp, 0, 72, 480, 32, 0, 0, kFlagsFrame);
    if (list) {
        w.createWidget(kAbilityWidgetList, 0, 104, 480, 180, 0, 0, kFlagsFrame);
    } else {
        w.createWidget(kAbilityWidgetAutoFrame, 0, 104, 480, 36, 0, 0, kFlagsFrame);
        w.createWidget(kAbilityWidgetCommandFrame, 0, 140, 480, 144, 0, 0, kFlagsFrame);
        w.createWidget(kAbilityWidgetPrev, 0, 24, 32, 48, 0, 0, kTwArrowLeft);
        w.createWidget(kAbilityWidgetNext, 448, 24, 32, 48, 0, 0, kTwArrowRight);
    }
    pl::Player* p = memberPlayer();
    if (!p) return;
    const s32 character = p->getCharacterId();
    if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) {
        // The character id doubles as the pool index. Showing a sprite resets its flip, so the
        // flip has to follow.
        mssShowPoolSprite(120, 28, static_cast<u32>(character));
        mssSetPoolSpriteFlipV(static_cast<u32>(character), true);
    }
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssDrawShadowText(168, 34, p->getName());
    mssDrawMemberHpMp(256, 34, p, kTextColourNormal);
}

u32 MSSAbility::selectedSlotId() const
{
    pl::Player* p = memberPlayer();
    if (!p) return 0;
    return m_onAuto ? p->getPlayerAbility().automatic().getId(0) : p->getPlayerAbility().current().getId(m_slotIndex);
}

void MSSAbility::drawHelp(u32 id)
{
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    // Clearing acts on the current plane, so the plane is selected first. Id 0, or an id without a
    // help message, leaves the strip empty.
    mssClearTextArea(0, 72, 480, 32);
    if (const u32 help = id ? helpOf(id) : 0) mssDrawShadowMessage(24, 88, help, 0, nullptr);
}

void MSSAbility::drawCommands()
{
    pl::Player* p = memberPlayer();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssClearTextArea(0, 140, 480, 144);
    mssDrawShadowMessage(24, 212, kAbilityMsgCommands, 0, nullptr);
    for (s32 i = 0; i < kCommandSlots; ++i) {
        // Rows are 28 points high from 142 on with the text at mid-height: row 2 starts at 198 and
        // its text stands at 212, level with the heading. An empty slot gets its widget too, so
        // that it can be chosen.
        widgets().createWidget(kAbilityWidgetCommand + i, 240, 142 + 28 * i, 238, 28, 0, 0, kFlagsSlot);
        const u32 id = p ? p->getPlayerAbility().current().getId(i) : 0;
        if (id) mssDrawShadowMessage(264, 156 + 28 * i, nameOf(id), 0, nullptr);
    }
}

void MSSAbility::buildSlots()
{
    CTouchWidgetMng& w = widgets();
    buildFrame(false);
    pl::Player* p = memberPlayer();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginLeft);
    mssDrawShadowMessage(24, 122, kAbilityMsgAuto, 0, nullptr);
    w.createWidget(kAbilityWidgetEntry, 240, 106, 238, 32, 0, 0, kFlagsSlot);
    if (const u32 a = p ? p->getPlayerAbility().automatic().getId(0) : 0) mssDrawShadowMessage(264, 122, nameOf(a), 0, nullptr);
    drawCommands();
    // m_onAuto and m_slotIndex outlive the rebuild, so coming back from a list or changing the
    // member keeps the same row selected.
    const s32 focus = m_onAuto ? kAbilityWidgetEntry : kAbilityWidgetCommand + m_slotIndex;
    w.setCursor(kAbilityWidgetCursor, static_cast<u32>(focus), 0, 0);
    // The automatic row and the commands have separate id ranges, so both are updated with the one
    // focus id.
    w.highlightInRange(kAbilityWidgetEntry, 1, static_cast<u32>(focus));
    w.highlightInRange(kAbilityWidgetCommand, kCommandSlots, static_cast<u32>(focus));
    drawHelp(selectedSlotId());
    m_phase = kSlots;
}

s32 MSSAbility::choiceCount() const
{
    const common::EquipableAbilityIDList* list = pl::plSharedEquipableList();
    if (!list) return 0;
    const s32 n = static_cast<s32>(list->countIds());
    // A command slot gets one entry more than there are candidates: with 5 candidates the count is
    // 6 and choiceAt(5) is 0, a blank row that empties the slot when chosen. The automatic slot
    // has no such row.
    return m_onAuto ? n : n + 1;
}

u32 MSSAbility::choiceAt(s32 i) const
{
    const common::EquipableAbilityIDList* list = pl::plSharedEquipableList();
    if (!list || i < 0 || i >= choiceCount()) return 0;
    return i < static_cast<s32>(list->countIds()) ? list->getId(i) : 0;
}

s32 MSSAbility::childCount() const
{
    const common::ChildAbilityIDList* list = pl::plSharedChildList();
    return list ? static_cast<s32>(list->countIds()) : 0;
}

u32 MSSAbility::childAt(s32 i) const
{
    const common::ChildAbilityIDList* list = pl::plSharedChildList();
    // An index outside the list gives 0, so buildChildren can ask for the help of child 0 even
    // when there are no children.
    return list && i >= 0 && i < childCount() ? list->getId(i) : 0;
}

void MSSAbility::buildChoices()
{
    CTouchWidgetMng& w = widgets();
    buildFrame(true);
    pl::Player* p = memberPlayer();
    // The owner is set and the candidates are built before choiceCount and choiceAt read the
    // shared list below.
    if (p) {
        p->getPlayerAbility().setOwner(p);
        if (m_onAuto) p->getPlayerAbility().buildAutoCandidates();
        else p->getPlayerAbility().buildSetCandidates();
    }
    const s32 n = choiceCount();
    for (s32 i = 0; i < n; ++i) {
        // Two columns: entry 5 stands at x 230, y 186. Six entries take 3 rows, which makes a
        // scroll height of 120.
        const s32 x = (i % 2) * 228 + 2, y = (i / 2) * kEntryHeight + kListTop;
        w.createWidget(kAbilityWidgetEntry + i, x, y, 228, kEntryHeight, 0, 0, kFlagsEntry);
        if (const u32 id = choiceAt(i)) {
            mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginList);
            mssDrawShadowMessage(x + 24, y + 20, nameOf(id), 0, nullptr);
        }
    }
    w.setItemCount(0, n);
    w.setList(kListTop, kListVisible, kEntryHeight * ((n + 1) / 2));
    w.createWidget(kAbilityWidgetScroll, 458, kListTop, 20, kListVisible, 0, 0, kFlagsScroll);
    // The index survives a return from the children, so the cursor finds the chosen group again.
    // If the list is now too short for it, the cursor goes to the first entry.
    if (m_choiceIndex >= n) m_choiceIndex = 0;
    if (n > 0) {
        w.setCursor(kAbilityWidgetCursor, static_cast<u32>(kAbilityWidgetEntry + m_choiceIndex), 0, 0);
        w.highlightInRange(kAbilityWidgetEntry, n, static_cast<u32>(kAbilityWidgetEntry + m_choiceIndex));
    }
    drawHelp(choiceAt(m_choiceIndex));
    m_phase = kChoices;
}

void MSSAbility::buildChildren()
{
    CTouchWidgetMng& w = widgets();
    m_childIndex = 0;
    buildFrame(true);
    const s32 n = childCount();
    for (s32 i = 0; i < n; ++i) {
        // Three columns: child 4 stands at x 154, y 146. Five children take 2 rows, which makes a
        // scroll height of 80.
        const s32 x = (i % 3) * 152 + 2, y = (i / 3) * kEntryHeight + kListTop;
        w.createWidget(kAbilityWidgetEntry + i, x, y, 152, kEntryHeight, 0, 0, kFlagsEntry);
        mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginList);
        mssDrawShadowMessage(x + 24, y + 20, nameOf(childAt(i)), 0, nullptr);
    }
    w.setItemCount(0, n);
    w.setList(kListTop, kListVisible, kEntryHeight * ((n + 2) / 3));
    w.createWidget(kAbilityWidgetScroll, 458, kListTop, 20, kListVisible, 0, 0, kFlagsScroll);
    if (n > 0) {
        w.setCursor(kAbilityWidgetCursor, kAbilityWidgetEntry, 0, 0);
        w.highlightInRange(kAbilityWidgetEntry, n, kAbilityWidgetEntry);
    }
    drawHelp(childAt(0));
    m_phase = kChildren;
}

void MSSAbility::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // The hook comes off first and is set again below for the input phases. While a build is
    // pending it stays off, so the pad cannot move over widgets that are about to be replaced.
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kBuildSlots: buildSlots(); break;
    case kSlots:
        // A drag takes the held key or touch until it is let go.
        if (m_dragging || id == 0) onIdle();
        else onActivated(id);
        break;
    case kBuildChoices: buildChoices(); break;
    case kChoices:
    case kChildren:
        if (id != 0) onActivated(id);
        break;
    case kBuildChildren: buildChildren(); break;
    default: break;
    }
    // The pad's hook for the phase the page is in now (the widget manager runs it next frame).
    if (m_phase == kSlots) w.navigator = &navigateSlots;
    if (m_phase == kChoices || m_phase == kChildren) {
        w.navigator = &navigateGrid;
        w.navigatorArg = reinterpret_cast<void*>(uintptr_t{m_phase == kChoices ? 2u : 3u});
    }
    if (MenuModelRecord* models = getMenu()->menuModels()) mssUpdateModelRecords(models);
}

void MSSAbility::onActivated(s32 id)
{
    switch (m_phase) {
    case kSlots: inputSlots(id); break;
    case kChoices: inputChoices(id); break;
    case kChildren: inputChildren(id); break;
    default: break;
    }
}

void MSSAbility::changeMember(bool next)
{
    const u32 order = static_cast<u32>(m_member);
    m_member = static_cast<s8>(next ? mssNextEligibleMember(order, kAbilitySubMenu) : mssPrevEligibleMember(order, kAbilitySubMenu));
    // A change made from a list screen also returns to the slots, and the choice in progress is
    // dropped without assigning anything.
    m_phase = kBuildSlots;
    sound(kSeCursor);
}

void MSSAbility::onIdle()
{
    CTouchWidgetMng& w = widgets();
    const s32 pressed = w.pressedId;
    if (!m_dragging) {
        // A hold counts while the same command row stays pressed over successive idle updates. The
        // first one stores the row and counts 1, and the drag starts when the count reaches
        // kAbilityDragFrames. Moving to another row starts the count over, and the automatic row
        // cannot start a drag.
        if (pressed >= kAbilityWidgetCommand && pressed < kAbilityWidgetCommand + kCommandSlots && pressed == m_held) {
            if (++m_heldFrames >= kAbilityDragFrames) {
                m_dragging = true;
                m_dragFrom = m_slotIndex = pressed - kAbilityWidgetCommand;
                m_onAuto = 0;
                w.setCursor(kAbilityWidgetCursor, static_cast<u32>(pressed), 0, 0);
                w.highlightInRange(kAbilityWidgetCommand, kCommandSlots, static_cast<u32>(pressed));
                // A second marker stays on the source row while the main cursor follows the
                // target.
                w.setCursor(kAbilityWidgetDrag, static_cast<u32>(pressed), 0, kFlagsMarker);
                w.setDragSelect(1);
            }
        } else {
            m_held = pressed;
            m_heldFrames = pressed ? 1 : 0;
        }
        return;
    }
    const s32 hover = w.hoverId;
    // Away from the command rows the last target is kept, so letting go there drops on that row.
    const s32 target = hover >= kAbilityWidgetCommand && hover < kAbilityWidgetCommand + kCommandSlots
                           ? hover - kAbilityWidgetCommand
                           : m_slotIndex;
    m_slotIndex = target;
    w.setCursor(kAbilityWidgetCursor, static_cast<u32>(kAbilityWidgetCommand + target), 0, 0);
    if (!w.wasPressing) dropOn(target);
}

void MSSAbility::dropOn(s32 target)
{
    CTouchWidgetMng& w = widgets();
    pl::Player* p = memberPlayer();
    // Dropping on the source row swaps nothing and plays no sound. The clean-up below runs in
    // either case, because with m_dragging left set mssUpdate would go on ignoring decided ids.
    if (p && m_dragFrom >= 0 && target != m_dragFrom && target >= 0 && target < kCommandSlots) {
        p->getPlayerAbility().current().swapIds(m_dragFrom, target);
        m_slotIndex = target;
        drawCommands();
        drawHelp(selectedSlotId());
        sound(kSeConfirm);
    }
    m_dragging = false;
    w.setDragSelect(0);
    w.deleteWidget(kAbilityWidgetDrag, 1);
    m_dragFrom = -1;
    m_held = 0;
    m_heldFrames = 0;
}

void MSSAbility::setSelected(u32 id)
{
    CTouchWidgetMng& w = widgets();
    w.setCursor(kAbilityWidgetCursor, id, 0, 0);
    w.highlightInRange(kAbilityWidgetEntry, 1, id);
    w.highlightInRange(kAbilityWidgetCommand, kCommandSlots, id);
    // The help text follows m_onAuto and m_slotIndex, not the id passed in, so the caller updates
    // both before this call.
    drawHelp(selectedSlotId());
}

void MSSAbility::inputSlots(s32 id)
{
    if (id == kAbilityWidgetCancel) {
        getMenu()->bridgeToRoot(this, 0, 0);
        sound(kSeCancel);
        return;
    }
    if (id == kAbilityWidgetPrev || id == kAbilityWidgetNext) {
        changeMember(id == kAbilityWidgetNext);
        return;
    }
    // On this screen the entry id is the automatic row; on the list screens the same number is the
    // first entry.
    const bool autoSlot = id == kAbilityWidgetEntry;
    const s32 command = id - kAbilityWidgetCommand;
    if (!autoSlot && (command < 0 || command >= kCommandSlots)) return;
    const s32 index = autoSlot ? 0 : command;
    // Activating a row that is not selected just selects it; activating the selected row opens its
    // choices. With command 0 selected, opening command 2 by touch takes two activations.
    if (static_cast<u8>(autoSlot) != m_onAuto || index != m_slotIndex) {
        m_onAuto = autoSlot ? 1 : 0;
        m_slotIndex = index;
        setSelected(static_cast<u32>(id));
        sound(kSeCursor);
        return;
    }
    m_choiceIndex = 0;
    m_phase = kBuildChoices;
    sound(kSeConfirm);
}

void MSSAbility::inputChoices(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kAbilityWidgetCancel) {
        m_phase = kBuildSlots;
        sound(kSeCancel);
        return;
    }
    if (id == kAbilityWidgetPrev || id == kAbilityWidgetNext) {
        changeMember(id == kAbilityWidgetNext);
        return;
    }
    const s32 i = id - kAbilityWidgetEntry;
    if (i < 0 || i >= choiceCount()) return;
    if (i != m_choiceIndex) {
        m_choiceIndex = i;
        w.setCursor(kAbilityWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kAbilityWidgetEntry, choiceCount(), static_cast<u32>(id));
        drawHelp(choiceAt(i));
        sound(kSeCursor);
        return;
    }
    pl::Player* p = memberPlayer();
    if (!p) return;
    const u32 chosen = choiceAt(i);
    // A command slot that holds kAbilityRefused cannot be replaced, whatever was chosen.
    if (!m_onAuto && selectedSlotId() == kAbilityRefused) {
        sound(kSeRefuse);
        return;
    }
    sound(kSeConfirm);
    if (chosen != 0 && mssAbilityChildKind(chosen) != 0) {
        // The list is filled here, while the chosen group is known; buildChildren just reads it in
        // the next update.
        mssFillChildList(*p, chosen, targetList(), !m_onAuto, *pl::plSharedChildList());
        m_phase = kBuildChildren;
        return;
    }
    // For the automatic list m_slotIndex is 0, as inputSlots set it. The player is refreshed just
    // for a change to the command list.
    targetList().assign(m_slotIndex, chosen);
    if (!m_onAuto) p->refresh();
    m_phase = kBuildSlots;
}

void MSSAbility::inputChildren(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kAbilityWidgetCancel) {
        m_phase = kBuildChoices;
        sound(kSeCancel);
        return;
    }
    if (id == kAbilityWidgetPrev || id == kAbilityWidgetNext) {
        changeMember(id == kAbilityWidgetNext);
        return;
    }
    const s32 i = id - kAbilityWidgetEntry;
    if (i < 0 || i >= childCount()) return;
    // As with the choices, the first activation moves the cursor and shows the help, and one on
    // the current child assigns it.
    if (i != m_childIndex) {
        m_childIndex = i;
        w.setCursor(kAbilityWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kAbilityWidgetEntry, childCount(), static_cast<u32>(id));
        drawHelp(childAt(i));
        sound(kSeCursor);
        return;
    }
    pl::Player* p = memberPlayer();
    if (!p) return;
    // The child goes into the slot picked on the first screen and takes the place of the whole
    // group there. It can be an item id, which nameOf and helpOf resolve.
    targetList().assign(m_slotIndex, childAt(i));
    if (!m_onAuto) p->refresh();
    m_phase = kBuildSlots;
    sound(kSeConfirm);
}

}  // namespace world
