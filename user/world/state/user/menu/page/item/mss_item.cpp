/*
 * Runs the items page as a phase machine that mssUpdate steps once per call. A list phase shows
 * the bag through buildList; choosing an entry either runs a field act or leads to the member
 * screen of buildTargets, where useItem applies the item. Items that teach an ability take a
 * longer way, through a question, a wait for the presentation and stepLearning. Touches and pad
 * input both arrive as a decided widget id, which onActivated hands to the handler of the current
 * phase. The phases share m_selected, an index into the shown list, and m_member, a place in the
 * party order.
 */
#include "user/world/state/user/menu/page/item/mss_item.h"

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/egs/effect/effect_mng.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/item_use/item_user.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_page_scene.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/decant/decant_learning.h"
#include "user/world/state/user/menu/page/decant/decant_presentation.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/field_items.h"
#include "user/world/state/user/menu/page/item/item_arrange.h"
#include "user/world/state/user/menu/page/item/menu_se_player.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_item";
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeCancel = 2, kSeCursor = 3;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr s32 kEntryWidth = 228, kEntryHeight = 40, kEntryTop = 62, kListVisible = 220;
constexpr s32 kRowTop = 70, kRowStep = 44;
constexpr u32 kFlagsFrame = 3, kFlagsEntry = 0x300, kFlagsScroll = 2, kFlagsTab = 1, kFlagsRow = 0x100;
// Texts at text layer 3 (0x4000): the list's move with its scroll and clip to it (0x2000);
// both kinds are centred vertically on their line (0x02), counts right-aligned (0x20).
constexpr u32 kOriginListText = 0x6002, kOriginListCount = 0x6022;
constexpr u32 kOriginCentred = 0x4002, kOriginRight = 0x4022, kOriginMemberText = 0x4000;
constexpr u32 kOriginBoxCentre = 0x4412;  // centred on the point both ways, each line centred
constexpr u16 kFirstSchoolDecant = 9100, kLastSchoolDecant = 9103;
constexpr u32 kLearnAchievementMask = 128;
constexpr s32 kLearnNameX = 240, kLearnNameY = 152;  // the taught ability's name, under the message
constexpr u8 kDecantKind = 28;
constexpr u32 kModelJobForm = 1;
constexpr s32 kFormMotion = 29;
constexpr u32 kFadeFrames = 30;
constexpr u32 kSoundEncounterArchive = 0, kSoundEncounterIndex = 24;
constexpr s32 kSoundEncounterVolume = 127;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
void sound(u32 index) { menuPlaySE(kMenuSeArchive, index); }
ItemBag& bag() { return *gpGetGameParameter()->getItemBag(); }
const ItemRecord* findRecord(u16 id) { return ItemManager::instance().findItem(static_cast<s16>(id)); }
void prepareStatusPlane(const MenuPageHost* host)
{
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(host ? host->statusLabelSprite() : nullptr, host ? host->conditionIconSprite() : nullptr);
    plane.reset();
    plane.close();
}
void releaseStatusPlane()
{
    if (!MSSPartyStatusMainPlane::exists()) return;
    MSSPartyStatusMainPlane::instance().close();
    MSSPartyStatusMainPlane::instance().releaseSprites();
    MSSPartyStatusMainPlane::release();
}

bool schoolDecant(u16 id) { return id >= kFirstSchoolDecant && id <= kLastSchoolDecant; }

// Under the learning question and the learned message: the name of the ability the item
// teaches, centred below the message (nothing when its efficacy teaches none).
void drawTaughtAbilityName(u16 item)
{
    // The way goes from item to important record, to efficacy, to ability; a gap at any step
    // leaves the line blank.
    const ImportantRecord* r = ItemManager::instance().findImportant(static_cast<s16>(item));
    const common::EfficacyRecord* efficacy = r ? common::EfficacyData::instance().find(r->efficacyId) : nullptr;
    const u32 ability = efficacy ? efficacy->abilityId() : 0;
    const AbilityRecord* a = ability != 0 ? common::AbilityData::instance().findAbility(ability) : nullptr;
    if (a) mssDrawShadowMessage(kLearnNameX, kLearnNameY, a->nameMessageId, 0, nullptr);
}

// Two columns, filled row by row, in list coordinates before scrolling: entry 3 is in the right
// column of the second row, at x 230 and y 102.
void entryPlace(s32 i, s32* x, s32* y)
{
    *x = (i % 2) * kEntryWidth + 2;
    *y = (i / 2) * kEntryHeight + kEntryTop;
}

// Pad moves: the grid while an entry has the focus, neighbouring tabs while a tab has it;
// X arranges and Y changes lists.
void navigateItems(CTouchWidgetMng* w, void* arg)
{
    auto* page = static_cast<MSSItem*>(arg);
    ds::CPad& pad = ds::CPad::instance();
    const s32 focus = w->getFocusedId();
    if (focus >= kItemWidgetTabNormal && focus <= kItemWidgetTabArrange) {
        // Tab ids are consecutive, so left and right step by one. The findWidget test keeps the
        // cursor off the arrange tab while the important list is shown, since buildList deletes
        // that tab there.
        const u32 rep = pad.getRepeat();
        s32 to = focus;
        if (rep & ds::kPadLeft) to = focus - 1;
        if (rep & ds::kPadRight) to = focus + 1;
        if (rep & (ds::kPadLeft | ds::kPadRight)) sound(kSeCursor);
        if (to != focus && to >= kItemWidgetTabNormal && to <= kItemWidgetTabArrange && w->findWidget(to))
            w->setCursor(kItemWidgetCursor, static_cast<u32>(to), 0, 0);
    } else {
        w->navigateGrid2(0, true);
    }
    // The shortcuts only store the tab's widget id, so inputList treats them like a choice of the
    // tab itself.
    if (pad.getTrigger() & ds::kPadX) w->decidedId = kItemWidgetTabArrange;
    if (pad.getRepeat() & ds::kPadY)
        w->decidedId = page->whichList() == MSSItem::kListImportant ? kItemWidgetTabNormal : kItemWidgetTabImportant;
}

// Pad up and down among the members; a whole-party item keeps the cursor on its button.
void navigateTargets(CTouchWidgetMng* w, void* arg)
{
    auto* page = static_cast<MSSItem*>(arg);
    if (page->allTargets()) return;
    w->navigateList(ds::kPadLeft | ds::kPadRight, true, 0);
}
}  // namespace

MSSItem::MSSItem() = default;
MSSItem::~MSSItem() = default;

WSCMenu* MSSItem::menuNode() const
{
    WorldStateContext* context = getContext();
    return context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
}

// Null for an index outside the shown list. Otherwise the pointer reaches into the bag itself:
// consumeOne lowers the count through it and dropDrag swaps through it. Don't keep it across a
// change of the list.
ItemBagEntry* MSSItem::entry(s32 index) const
{
    if (index < 0 || index >= listCount()) return nullptr;
    return m_whichList == kListImportant ? &bag().getImportantEntry(index) : &bag().getEntry(index);
}

s32 MSSItem::listCount() const { return m_whichList == kListImportant ? bag().getImportantCount() : bag().getCount(); }

// Without a menu node nothing is usable, which the last return sees to. The encounter item has to
// pass a second test on top of the node's own one.
bool MSSItem::itemUsableHere(u16 id) const
{
    const WSCMenu* node = menuNode();
    if (node && !node->canUseItem(id)) return false;
    if (id == kItemEncounterCall && node && !mssEncounterItemAllowed(node->mode, node->noEncounter != 0)) return false;
    return node != nullptr;
}

void MSSItem::mssInitialize()
{
    mssPageSceneEnter();
    // Fades in only when both screens are dark, so that entering from a visible menu doesn't start
    // a fade.
    if (dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) DGSFadeIn(true, true);
    mssClearTextPlane(kPlaneBottom);
    mssLoadMenuEffect(&m_effects, 0);
    mssResetMenuColourPlane(true);
    m_phase = kStart;
    // A negative value means that no drag is running; mssUpdate and dropDrag both test for it.
    m_dragFrom = -1;
    m_sortMode = 0;
    m_whichList = kListNormal;
    m_allTargets = 0;
    m_sound = std::make_unique<MenuSePlayer>();
    m_decant = std::make_unique<DecantPresentation>();
    mssTakeFieldCamera(getMenu(), 1);
    prepareStatusPlane(getMenu());
    m_member = 0;
    // The search doesn't depend on the loop's place: the loop only makes sure that somebody is
    // present before its result is taken. With an empty party m_member stays 0.
    for (u32 o = 0; o < kPartyOrders; ++o)
        if (mssPresentMember(o)) m_member = static_cast<u8>(mssNextEligibleMember(4, 1));
    CTouchWidgetMng& w = widgets();
    // Only the frames are made here. The entries follow in the second update, as the first one
    // goes through kStart and sets kRebuild.
    w.createWidget(kItemWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kItemMsgTitle), kFlagsFrame);
    w.createWidget(kItemWidgetHelp, 0, 24, 480, 36, 0, 0, kFlagsFrame);
    w.createWidget(kItemWidgetMain, 0, 60, 480, 224, 0, 0, kFlagsFrame);
}

void MSSItem::mssTerminate()
{
    m_decant.reset();
    if (m_sound) {
        m_sound->unloadAll();
        m_sound->stop();
        m_sound.reset();
    }
    if (m_effects.package) mssUnloadMenuEffect(&m_effects);
    mssResetMenuColourPlane(false);
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    // navigatorArg still points at this page, so the callback has to go before the page does.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    releaseStatusPlane();
    mssGiveBackFieldCamera(getMenu(), true);
    mssPageSceneLeave();
    // 0xFF is no place in the party, so the animation step at the end of mssUpdate would pass it
    // by.
    m_member = 0xFF;
}

void MSSItem::showHelpMessage(u32 message)
{
    m_helpMessage = message;
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    // The strip is cleared even for message 0, which is how callers blank the help. The rectangle
    // is that of the help frame.
    mssClearTextArea(0, 24, 480, 36);
    if (message) mssDrawShadowMessage(24, 42, message, 0, nullptr);
}

void MSSItem::showHelp(s32 index)
{
    const ItemBagEntry* e = entry(index);
    // An index outside the list or an id of 0 blanks the help, so callers may pass an index they
    // haven't checked. An id that is set but has no record is fatal.
    const ItemRecord* r = e && e->id != 0 ? findRecord(e->id) : nullptr;
    if (e && e->id != 0 && !r) ORV_PANIC(kSrc, "\nMiss!\n");
    showHelpMessage(r ? static_cast<u16>(r->param6) : 0);
}

void MSSItem::buildList()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneBottom);
    // The list shown before may have been longer, so a fixed range of entry ids is deleted instead
    // of just the new count.
    w.deleteWidget(kItemWidgetEntry, 0x180);
    const s32 n = listCount();
    for (s32 i = 0; i < n; ++i) {
        s32 x = 0, y = 0;
        entryPlace(i, &x, &y);
        w.createWidget(kItemWidgetEntry + i, x, y, kEntryWidth, kEntryHeight, 0, 0, kFlagsEntry);
        const ItemBagEntry* e = entry(i);
        const ItemRecord* r = findRecord(e->id);
        const u32 colour = r && itemUsableHere(e->id) ? kTextColourNormal : kTextColourDisabled;
        // An entry without a record keeps its widget and only lacks text. Widget ids thus stay
        // equal to kItemWidgetEntry plus the bag index, which the input code relies on.
        if (!r) continue;
        mssSelectTextPlane(kPlaneBottom, colour, kOriginListText);
        mssDrawShadowMessage(x + 24, y + 20, static_cast<u16>(r->param4), 0, nullptr);
        mssSelectTextPlane(kPlaneBottom, colour, kOriginListCount);
        mssDrawShadowTextFormat(x + 204, y + 20, "%u", e->count);
    }
    w.setItemCount(0, n);
    // The height counts full rows, rounding an odd entry up: 5 entries make 3 rows, 120 high.
    w.setList(kEntryTop, kListVisible, kEntryHeight * ((n + 1) / 2));
    w.createWidget(kItemWidgetScroll, 458, 62, 20, kListVisible, 0, 0, kFlagsScroll);
    w.createWidget(kItemWidgetTabNormal, 12, 284, 100, 36, 0, static_cast<s32>(kItemMsgTabNormal), kFlagsTab);
    w.createWidget(kItemWidgetTabImportant, 114, 284, 100, 36, 0, static_cast<s32>(kItemMsgTabImportant), kFlagsTab);
    if (m_whichList == kListNormal)
        w.createWidget(kItemWidgetTabArrange, 216, 284, 100, 36, 0, static_cast<s32>(kItemMsgTabArrange), kFlagsTab);
    else
        w.deleteWidget(kItemWidgetTabArrange, 1);
    const s32 tab = m_whichList == kListNormal ? kItemWidgetTabNormal : kItemWidgetTabImportant;
    w.setCursor(kItemWidgetTabMarker, static_cast<u32>(tab), 0, 0x400);
    // m_selected may lie outside the list, for example when the list is empty; the cursor then
    // goes to the tab of the shown list.
    if (n > 0 && m_selected >= 0 && m_selected < n) {
        w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry + m_selected), 0, 0);
        w.highlightInRange(kItemWidgetEntry, n, static_cast<u32>(kItemWidgetEntry + m_selected));
    } else {
        w.setCursor(kItemWidgetCursor, static_cast<u32>(tab), 0, 0);
    }
    // Puts back the saved scroll position, so that arranging or dropping an entry doesn't throw
    // the list back to its top.
    w.setListTop(m_listTop);
    w.navigator = &navigateItems;
    w.navigatorArg = this;
    showHelp(m_selected);
}

void MSSItem::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Cleared on each update and set again only by the phases that take pad moves. Thus the
    // question, the wait and the learning run without a navigator of this page.
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kStart:
        m_selected = 0;
        m_listTop = 0;
        m_phase = kRebuild;
        break;
    case kNormalList:
    case kImportantList:
        m_listTop = w.listOffset;
        w.navigator = &navigateItems;
        w.navigatorArg = this;
        // The order of these tests matters: a running drag comes first, so decided ids are ignored
        // until it is dropped, and a decided id comes before the start of a new drag.
        if (m_dragFrom >= 0)
            followDrag();
        else if (id != 0)
            onActivated(id);
        else if (w.holdFrames >= kItemDragHoldFrames && w.pressedId >= kItemWidgetEntry &&
                 w.pressedId < kItemWidgetEntry + listCount())
            startDrag(w.pressedId - kItemWidgetEntry);
        else if (const s32 f = w.getFocusedId(); f != kItemWidgetEntry + m_selected && f != 0) {
            // Follows pad moves of the focus. The focused widget may also be a tab, so the result
            // isn't sure to name an entry; that is why entry() and buildList check the range.
            m_selected = f - kItemWidgetEntry;
            showHelp(m_selected);
        }
        break;
    case kTargets:
        w.navigator = &navigateTargets;
        w.navigatorArg = this;
        if (m_allTargets) {
            // For a whole-party item the cursor moves to the next present member on each update.
            // With members at places 0 and 3 only, it goes from 0 to 3 and back to 0. As k runs up
            // to kPartyOrders, a lone member is found again. m_member moves along, so the
            // animation step below serves the members in turn.
            for (u32 k = 1; k <= kPartyOrders; ++k) {
                const u32 o = (m_member + k) % kPartyOrders;
                if (mssPresentMember(o)) {
                    m_member = static_cast<u8>(o);
                    break;
                }
            }
            w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry + m_member), 0, 0);
            w.highlightInRange(kItemWidgetEntry, 6, kItemWidgetWholeParty);
        } else if (const s32 f = w.getFocusedId(); f >= kItemWidgetEntry && f < kItemWidgetEntry + 5) {
            m_member = static_cast<u8>(f - kItemWidgetEntry);
        }
        if (id != 0) onActivated(id);
        break;
    case kConfirm:
        if (id != 0) onActivated(id);
        break;
    case kLearning:
        stepLearning();
        break;
    case kPreparing:
        // Nothing starts before the whole presentation is ready. The frame counter is reset
        // together with the start, as stepLearning times the message and the learning by it. The
        // item is taken here too, without a redraw that would bring back the member screen.
        if (m_decant->allReady()) {
            m_phase = kLearning;
            m_presentationFrames = 0;
            m_decant->startAll(m_decantParams);
            consumeOne(false);
        }
        break;
    case kBuildTargets:
        buildTargets();
        break;
    case kRebuild:
        buildList();
        m_phase = m_whichList == kListImportant ? kImportantList : kNormalList;
        break;
    case kMapView:
        stepMapView();
        break;
    default:
        break;
    }
    if (m_decant) m_decant->update();
    // Runs in whatever phase the page is in, so a size or height change armed by useItem goes on
    // after the member screen is left.
    if (m_member < kPartyOrders) mssAnimatePair(&mssAnimPairs()[m_member]);
}

void MSSItem::onActivated(s32 id)
{
    switch (m_phase) {
    case kNormalList:
    case kImportantList: inputList(id); break;
    case kTargets: inputTargets(id); break;
    case kConfirm: inputConfirm(id); break;
    default: break;
    }
}

void MSSItem::inputList(s32 id)
{
    CTouchWidgetMng& w = widgets();
    const s32 focus = w.getFocusedId();
    if (id == kItemWidgetCancel) {
        // Leaving takes two steps: cancel on an entry moves the cursor to the tab of the shown
        // list, and cancel on a tab returns to the menu's root.
        if (focus >= kItemWidgetTabNormal && focus <= kItemWidgetTabArrange) {
            getMenu()->bridgeToRoot(this, 0, 0);
        } else {
            const s32 tab = m_whichList == kListNormal ? kItemWidgetTabNormal : kItemWidgetTabImportant;
            w.setCursor(kItemWidgetCursor, static_cast<u32>(tab), 0, 0);
            w.highlightInRange(kItemWidgetEntry, listCount(), 0);
            w.deleteWidget(kItemWidgetTabMarker, 1);
            showHelp(0);
        }
        sound(kSeCancel);
        return;
    }
    if (id == kItemWidgetTabArrange) {
        // The Y and X shortcuts work in both lists, so the arrange id can arrive while the
        // important list is shown; it is ignored there.
        if (m_whichList != kListNormal) return;
        arrange();
        return;
    }
    if (id == kItemWidgetTabImportant || id == kItemWidgetTabNormal) {
        m_whichList = id == kItemWidgetTabImportant ? kListImportant : kListNormal;
        m_selected = 0;
        m_listTop = 0;
        // The list is rebuilt at once and not through kRebuild, so the phase has to be set here to
        // match the new list.
        buildList();
        if (listCount() == 0) w.deleteWidget(kItemWidgetCursor, 1);
        sound(kSeCursor);
        m_phase = m_whichList == kListImportant ? kImportantList : kNormalList;
        return;
    }
    if (id < kItemWidgetEntry || id >= kItemWidgetEntry + listCount()) return;
    const s32 i = id - kItemWidgetEntry;
    // Choosing an entry that isn't selected only selects it; choosing it again uses it. Pad moves
    // have already carried m_selected along through the focus, so the decide key can use the entry
    // directly.
    if (i != m_selected) {
        m_selected = i;
        w.setCursor(kItemWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kItemWidgetEntry, listCount(), static_cast<u32>(id));
        showHelp(i);
        sound(kSeCursor);
        return;
    }
    const ItemBagEntry* e = entry(i);
    if (m_whichList == kListImportant) {
        const ImportantRecord* r = ItemManager::instance().findImportant(static_cast<s16>(e->id));
        // Of the important items, only those with a decant value that the menu node allows lead to
        // the members. The others are passed over without the refusal sound.
        if (r && r->decant != 0 && menuNode() && menuNode()->canUseItem(e->id)) {
            m_phase = kBuildTargets;
            sound(kSeConfirm);
        }
        return;
    }
    if (e->id != 0 && findRecord(e->id) && itemUsableHere(e->id)) {
        // Must come after the usability test, since a field act takes the item from the bag
        // straight away. True means the item was dealt with, even when it did nothing, and the
        // member screen is skipped.
        if (tryFieldItem(e->id)) return;
        m_phase = kBuildTargets;
        sound(kSeConfirm);
        return;
    }
    sound(kSeRefuse);
}

void MSSItem::arrange()
{
    if (mssBagIsEmpty(bag())) {
        showHelpMessage(kItemMsgNothingToArrange);
        sound(kSeRefuse);
        return;
    }
    showHelpMessage(kItemMsgArrangeFirst + m_sortMode);
    // Sorts with the current mode; the step to the next one comes last. Repeated presses thus put
    // consumables, weapons and protection first in turn, then start over.
    mssArrangeItems(bag(), m_sortMode);
    const s32 focus = widgets().getFocusedId();
    // Saved before buildList, which scrolls to m_listTop.
    m_listTop = widgets().listOffset;
    buildList();
    // Drawn again because buildList ends by showing the selected entry's help over the first
    // message.
    showHelpMessage(kItemMsgArrangeFirst + m_sortMode);
    // buildList puts the cursor on the selected entry or a tab; this returns it to where the
    // player had it, such as the arrange tab.
    if (focus != 0) widgets().setCursor(kItemWidgetCursor, static_cast<u32>(focus), 0, 0);
    m_sortMode = (m_sortMode + 1) % kSortModeCount;
    sound(kSeConfirm);
}

// False means that the item has no field act and the caller should go on to the members. Acts that
// break out of the switch end at the shared exit below, which closes the page; the map view and
// the items that do nothing return early.
bool MSSItem::tryFieldItem(u16 id)
{
    const FieldItem* f = mssFindFieldItem(id);
    if (!f) return false;
    WSCMenu* node = menuNode();
    WorldStateContext* context = getContext();
    switch (f->act) {
    case FieldItemAct::kNothing:
        // Returns before anything is removed or played, so the item stays in the bag.
        return true;
    case FieldItemAct::kMapView: {
        bag().remove(id, 1);
        // The page stays open while the screens fade; stepMapView changes to the other page once
        // they are dark. The table's close code isn't used on this way.
        m_phase = kMapView;
        if (auto* view = static_cast<MSSFarsee*>(getMenu()->getPage(MenuPageHost::kPageFarsee))) mssPlayMapViewSound(view);
        dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
        dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
        sound(kSeConfirm);
        return true;
    }
    case FieldItemAct::kCamp:
        bag().remove(id, 1);
        ItemUser::useItemOnParty(id);
        break;
    case FieldItemAct::kReturn: {
        bag().remove(id, 1);
        ItemUser::useItemOnParty(id);
        auto* jump = context ? static_cast<WSCMapJump*>(context->wscFindNode("wscmj")) : nullptr;
        if (!jump) ORV_PANIC(kSrc, "Pointer must not be NULL (pwscmj)");
        // The destination is set before the menu closes, so it is in place when the field gets the
        // close code.
        context->wscSetMapName(jump->targetName);
        break;
    }
    case FieldItemAct::kEncounter: {
        bag().remove(id, 1);
        auto* s = context ? static_cast<WSCSound*>(context->wscFindNode("sound")) : nullptr;
        if (!s) ORV_PANIC(kSrc, "\nMiss! Not Found.\n");
        ds::snd::dssndPlaySE(s->wscGetSeHandle(0), kSoundEncounterArchive, kSoundEncounterIndex, kSoundEncounterVolume);
        break;
    }
    case FieldItemAct::kLeave:
        bag().remove(id, 1);
        break;
    }
    // The field learns of the item in two ways: through usedItem in the node and through the
    // bridge, together with the close code. Item 5022, for instance, closes with code 4.
    if (node) node->usedItem = id;
    getMenu()->bridgeToRoot(this, f->closeCode, id);
    sound(kSeConfirm);
    return true;
}

// Draws the whole member screen anew from the bag and the party, so it also serves as the refresh
// after a use and as the way back from the question. It resets m_member to 0; a caller that wants
// to keep the member has to save it first.
void MSSItem::buildTargets()
{
    CTouchWidgetMng& w = widgets();
    m_member = 0;
    const ItemBagEntry* e = entry(m_selected);
    const ItemRecord* r = e ? findRecord(e->id) : nullptr;
    if (!r) ORV_PANIC(kSrc, "\nMiss!\n");
    m_allTargets = (r->flags & ItemRecord::kFlagWholeParty) ? 1 : 0;
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    // Removes the frames along with the list, which is why the title, help and main widgets are
    // created again.
    w.clear();
    w.createWidget(kItemWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kItemMsgTitle), kFlagsFrame);
    w.createWidget(kItemWidgetHelp, 0, 24, 480, 36, 0, 0, kFlagsFrame);
    w.createWidget(kItemWidgetMain, 0, 60, 480, 224, 0, 0, kFlagsFrame);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
    mssDrawShadowMessage(24, 35, static_cast<u16>(r->param4), 0, nullptr);
    mssDrawShadowMessage(24, 49, static_cast<u16>(r->param6), 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    // May show 0: a used-up entry stays in the list until cancelTargets.
    mssDrawShadowTextFormat(204, 35, "%u", e->count);
    for (u32 i = 0; i < kPartyOrders; ++i) {
        const s32 y = kRowTop + kRowStep * static_cast<s32>(i);
        w.createWidget(kItemWidgetEntry + static_cast<s32>(i), 120, 62 + kRowStep * static_cast<s32>(i), 358, kRowStep,
                       3, 0, kFlagsRow);
        pl::Player* p = mssPresentMember(i);
        // An empty place keeps its row and only lacks content, so row ids match the party order.
        // Choosing such a row is refused in inputTargets.
        if (!p) continue;
        const s32 character = p->getCharacterId();
        // The character id doubles as the sprite's index in the pool, so an id outside the pool
        // draws no sprite.
        if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) {
            mssShowPoolSprite(144, y - 6, static_cast<u32>(character));
            mssSetPoolSpriteBgPriority(static_cast<u32>(character), 3);
        }
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginMemberText);
        mssDrawNameLevel(192, y, p);
        mssDrawMemberHpMp(280, y, p, kTextColourNormal);
        mssDrawMemberIcons(400, y, 60, i);
    }
    w.setItemCount(0, static_cast<s32>(kPartyOrders));
    if (m_allTargets)
        w.createWidget(kItemWidgetWholeParty, 2, 62, 118, 220, 0, static_cast<s32>(kItemMsgWholeParty), kFlagsRow);
    w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry), 0, 0);
    w.highlightInRange(kItemWidgetEntry, 6, static_cast<u32>(m_allTargets ? kItemWidgetWholeParty : kItemWidgetEntry));
    if (m_allTargets) w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetWholeParty), 0, 0);
    w.navigator = &navigateTargets;
    w.navigatorArg = this;
    m_phase = kTargets;
}

void MSSItem::inputTargets(s32 id)
{
    if (id == kItemWidgetCancel) {
        cancelTargets();
        return;
    }
    if (id == kItemWidgetWholeParty) {
        if (m_allTargets) useItem();
        return;
    }
    if (id < kItemWidgetEntry || id >= kItemWidgetEntry + static_cast<s32>(kPartyOrders)) return;
    const u8 order = static_cast<u8>(id - kItemWidgetEntry);
    // With a whole-party item the single rows are refused; only the whole-party button uses it.
    if (m_allTargets) {
        sound(kSeRefuse);
        return;
    }
    // As in the list, the first choice selects and the second uses. For the pad, mssUpdate has
    // already copied the focused row into m_member, so the decide key uses the item at once.
    if (order != m_member) {
        m_member = order;
        widgets().setCursor(kItemWidgetCursor, static_cast<u32>(id), 0, 0);
        widgets().highlightInRange(kItemWidgetEntry, 5, static_cast<u32>(id));
        sound(kSeCursor);
        return;
    }
    if (mssPresentMember(order))
        useItem();
    else
        sound(kSeRefuse);
}

void MSSItem::cancelTargets()
{
    // The last use leaves an entry with count 0 in the bag, so that m_selected keeps naming the
    // same item while the member screen is open. The bag is asked to remove it only here. If it
    // was the last of 5 entries, index 4 is then past the end and steps back to 3.
    if (const ItemBagEntry* e = entry(m_selected); e && e->count == 0) {
        bag().remove(e->id, 1);
        if (m_selected >= listCount() && m_selected >= 1) --m_selected;
    }
    mssShowSpritePool(false);
    widgets().clear();
    mssClearTextPlane(kPlaneTop);
    widgets().createWidget(kItemWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kItemMsgTitle), kFlagsFrame);
    widgets().createWidget(kItemWidgetHelp, 0, 24, 480, 36, 0, 0, kFlagsFrame);
    widgets().createWidget(kItemWidgetMain, 0, 60, 480, 224, 0, 0, kFlagsFrame);
    sound(kSeCancel);
    // m_listTop isn't touched, so the list comes back at its former scroll position.
    m_phase = kRebuild;
}

void MSSItem::useItem()
{
    MenuPageHost* host = getMenu();
    MenuModelRecord* models = host ? host->menuModels() : nullptr;
    if (models) {
        // While a model involved is still busy, the choice is dropped without a sound and the
        // player can simply try again. A single-target item waits for its member's model only.
        const bool idle = m_allTargets ? mssAreModelRecordsIdle(models) : mssIsModelRecordIdle(models[m_member]);
        if (!idle) return;
    }
    ItemBagEntry* e = entry(m_selected);
    // Count 0 is normal here: the item was used up on this screen and its entry not yet removed.
    if (!e || e->count == 0) {
        sound(kSeRefuse);
        return;
    }
    pl::Player* chosen = mssPresentMember(m_member);
    if (m_whichList == kListImportant) {
        const ImportantRecord* r = ItemManager::instance().findImportant(static_cast<s16>(e->id));
        if (!r || r->decant == 0) ORV_PANIC(kSrc, "\nMiss! Wrong Data. Can't Learning Ability.\n");
        // Checked before the question is asked, so an item can't be spent on an empty place, on a
        // member who already knows the ability or on one who can't learn it.
        if (!chosen || mssDecantAlreadyLearned(chosen, e->id) || !mssDecantCanLearn(chosen, e->id)) {
            sound(kSeRefuse);
            return;
        }
        CTouchWidgetMng& w = widgets();
        // The rows stay on the screen behind the question, so they must stop taking touches, or
        // another member could be picked under it.
        w.setTouchable(kItemWidgetEntry, 5, false);
        w.deleteWidget(kItemWidgetCursor, 1);
        w.createWidget(kItemWidgetBackdrop, -256, -256, 1024, 1024, 0, 0, 0);
        w.createWidget(kItemWidgetConfirm, 40, 80, 400, 160, 0, 0, kFlagsFrame);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginBoxCentre);
        mssDrawShadowMessage(240, 128, schoolDecant(e->id) ? kItemMsgLearnAskSchool : kItemMsgLearnAsk, 0, nullptr);
        drawTaughtAbilityName(e->id);
        w.createWidget(kItemWidgetYes, 80, 184, 120, 36, 0, static_cast<s32>(kItemMsgYes), kFlagsTab);
        w.createWidget(kItemWidgetNo, 280, 184, 120, 36, 0, static_cast<s32>(kItemMsgNo), kFlagsTab);
        // The cursor starts on No, so pressing decide twice by mistake doesn't spend the item.
        w.setCursor(kItemWidgetCursor, kItemWidgetNo, 0, 0);
        // Nothing has been taken yet: the item is consumed when the presentation starts, after
        // kPreparing.
        m_phase = kConfirm;
        sound(kSeConfirm);
        return;
    }
    // Copies taken before the item acts, since the model and size changes below are found by
    // comparing them with the conditions afterwards. Empty places keep a default set, which isn't
    // read.
    common::ConditionSet before[kPartyOrders];
    for (u32 o = 0; o < kPartyOrders; ++o)
        if (pl::Player* p = mssPresentMember(o)) before[o] = p->getConditions();
    // A use that has no success costs nothing: the count is lowered only after this test.
    if (!ItemUser::useItem(e->id, m_member, m_allTargets != 0)) {
        sound(kSeRefuse);
        return;
    }
    // Comes after the use, so that the redrawn rows show the new HP, MP and conditions. It also
    // gives m_member back unchanged, which the code below depends on.
    consumeOne(true);
    for (u32 o = 0; o < kPartyOrders; ++o) {
        pl::Player* p = mssPresentMember(o);
        if (!p || !models) continue;
        // Looks at each present member and not just the chosen one, since a whole-party item may
        // have changed several.
        if (mssConditionsChangeModel(before[o], p->getConditions())) {
            mssArmModelRecord(models, o, static_cast<u8>(kModelJobForm), kModelJobsNewForm, getContext());
            // Tells the host that model work is pending; stepMapView checks this flag before it
            // changes pages.
            host->setModelWait(true);
        }
    }
    (void)kFormMotion;
    // The chosen member shrinks or grows, rises or sinks as its new conditions say.
    if (pl::Player* p = mssPresentMember(m_member)) {
        const common::ConditionSet& after = p->getConditions();
        if (mssConditionsChangeScale(before[m_member], after) || mssConditionsChangeFloat(before[m_member], after)) {
            MenuAnimPair& pair = mssAnimPairs()[m_member];
            pair.order = m_member;
            // Without model records the second model is passed as -1.
            mssSetPairModels(&pair, p->getModelId(), models ? models[m_member].copy.model : -1);
            mssSetAnimFlags(&pair, before[m_member].bits(), after.bits());
        }
    }
}

void MSSItem::consumeOne(bool redraw)
{
    ItemBagEntry* e = entry(m_selected);
    if (!e) return;
    const ItemRecord* r = findRecord(e->id);
    if (!r) ORV_PANIC(kSrc, "\nMiss! Not Exist This Item : ID [%d]\n", e->id);
    // Only the count drops and the entry stays, even at 0. Removing it here would shift the list
    // under m_selected, which the member screen and stepLearning still use.
    if (e->count > 0) --e->count;
    if (redraw) {
        // The screen again, the cursor staying on the member (or the whole-party button).
        const u8 member = m_member;
        buildTargets();
        m_member = member;
        if (!m_allTargets) {
            // buildTargets put the cursor on the first row, so it is moved back to the restored
            // member. For a whole-party item the button already has it.
            const u32 row = static_cast<u32>(kItemWidgetEntry + m_member);
            widgets().setCursor(kItemWidgetCursor, row, 0, 0);
            widgets().highlightInRange(kItemWidgetEntry, 6, row);
        }
    }
    if (m_sound) {
        // Loading an archive a second time does nothing, so the same item can be used again and
        // again at no cost in heap.
        m_sound->load(r->useSoundArchive);
        m_sound->play(r->useSoundArchive, r->useSoundIndex);
    }
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    // One effect per party place for a whole-party item, empty places included; otherwise the
    // range is just the chosen place.
    const u32 first = m_allTargets ? 0 : m_member, last = m_allTargets ? kPartyOrders - 1 : m_member;
    for (u32 place = first; place <= last; ++place) {
        const s32 slot = effects.createEffect(static_cast<s16>(kItemEffectPackage), r->effectNumber);
        // A negative slot means that no effect was made. The use still stands, only without its
        // picture.
        if (slot < 0) continue;
        // Positions are fixed-point with 4096 to the unit, and each place lies 11 units below the
        // one before: place 2 gets -8 - 22 = -30.
        const Fixed32 y = -8 * 4096 - 11 * 4096 * static_cast<s32>(place);
        effects.setEffectPosition(static_cast<u32>(slot), -20 * 4096, y, -160 * 4096);
    }
}

void MSSItem::inputConfirm(s32 id)
{
    if (id == kItemWidgetCancel || id == kItemWidgetNo) {
        sound(kSeCancel);
        // Rebuilding the member screen clears the question with all its widgets and makes the rows
        // touchable again. The cursor returns to the first member.
        m_phase = kBuildTargets;
        return;
    }
    if (id != kItemWidgetYes) return;
    CTouchWidgetMng& w = widgets();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    // Clears the text inside the question's box, as the learned message is later drawn at the same
    // point.
    mssClearTextArea(40, 80, 400, 160);
    w.deleteWidget(kItemWidgetConfirm, 1);
    w.deleteWidget(kItemWidgetYes, 1);
    w.deleteWidget(kItemWidgetNo, 1);
    w.deleteWidget(kItemWidgetCursor, 1);
    w.deleteWidget(kItemWidgetBackdrop, 1);
    const ItemBagEntry* e = entry(m_selected);
    const pl::Player* p = mssPresentMember(m_member);
    MenuModelRecord* models = getMenu() ? getMenu()->menuModels() : nullptr;
    // Gathered once and kept in m_decantParams, so that preparing and starting work from the same
    // values. A missing member turns into an all-ones model id, missing model records into 0.
    const DecantParams params = {static_cast<u32>(p ? p->getModelId() : -1),
                                 models ? static_cast<u32>(models[m_member].copy.model) : 0u, e ? e->id : 0u};
    m_decantParams = params;
    // Only begins the preparation; kPreparing asks on each update whether it is done.
    m_decant->prepareAll(params);
    m_phase = kPreparing;
}

void MSSItem::stepLearning()
{
    // The counter was reset when the presentation started, so the first call sees frame 0.
    const u32 frame = m_presentationFrames++;
    // Still finds the entry when the last one was spent, because consumeOne left it in place with
    // count 0.
    const ItemBagEntry* e = entry(m_selected);
    const u16 id = e ? e->id : 0;
    // Tested for equality so that the message is drawn once and not over itself on each later
    // frame.
    if (frame == kItemLearnMessageFrame) {
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginBoxCentre);
        mssDrawShadowMessage(240, 128, schoolDecant(id) ? kItemMsgLearnDoneSchool : kItemMsgLearnDone, 0, nullptr);
        drawTaughtAbilityName(id);
    }
    if (frame < kItemLearnFrame) return;
    const ImportantRecord* r = ItemManager::instance().findImportant(static_cast<s16>(id));
    // Earlier steps looked only at the decant value; here the record's kind must fit as well, and
    // a mismatch is fatal.
    if (!r || r->kind != kDecantKind) ORV_PANIC(kSrc, "\nMiss! Wrong Decant Item Data. : %d\n", id);
    const common::EfficacyRecord* efficacy = common::EfficacyData::instance().find(r->efficacyId);
    if (!efficacy) ORV_PANIC(kSrc, "\nMiss! Not Find Efficacy Data. ID : %d\n", r->efficacyId);
    // The ability is gained only now, at the end of the presentation, although the item was taken
    // at its start.
    if (pl::Player* p = mssPresentMember(m_member)) mssLearnDecantAbility(p, *efficacy);
    m_decant->resetAll();
    // Leaving the phase keeps this part from running twice. The rebuild also wipes the learned
    // message.
    m_phase = kBuildTargets;
    // Requested after the ability was learned, so that the check can count it.
    if (AchievementManager* a = achGetManager()) a->requestCheck(kLearnAchievementMask);
}

void MSSItem::stepMapView()
{
    // Called on each update until both screens are dark, so that the change of pages isn't seen.
    if (!dgs::FadeRecord(0).isFadedOut() || !dgs::FadeRecord(1).isFadedOut()) return;
    MenuPageHost* host = getMenu();
    // A model change started by an item used earlier has to finish before the model records are
    // released below.
    if (host->modelWait() && !host->areMenuModelsIdle()) return;
    // Pending texture and file loads are dropped first, so that none is left over from this page
    // when the next one starts.
    TexDivideLoader::instance().tdlCancelAll();
    ds::g_FileDivideLoader.clear();
    if (MenuModelRecord* models = host->menuModels()) mssReleaseModelRecords(models, kModelJobOutline | kModelJobMotions);
    auto* view = static_cast<MSSFarsee*>(host->getPage(MenuPageHost::kPageFarsee));
    if (!view) return;
    // Set before the change, so that the map view knows where to return once it runs.
    view->setReturnPage(this);
    host->changeSubState(view);
}

void MSSItem::startDrag(s32 index)
{
    if (index < 0 || index >= listCount()) return;
    // The dragged entry also becomes the selected one. From here on m_dragFrom is not negative,
    // which sends mssUpdate to followDrag.
    m_selected = m_dragFrom = static_cast<s16>(index);
    m_dragTarget = index;
    CTouchWidgetMng& w = widgets();
    w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry + index), 0, 0);
    w.setCursor(kItemWidgetDragMarker, static_cast<u32>(kItemWidgetEntry + index), 0, 0);
    w.setDragSelect(1);
}

void MSSItem::followDrag()
{
    CTouchWidgetMng& w = widgets();
    // The entry under the held touch (the manager's hovered widget).
    const s32 touched = w.hoverId;
    // Away from the entries the target falls back to the drag's origin, so letting go there
    // changes nothing.
    m_dragTarget = touched >= kItemWidgetEntry && touched < kItemWidgetEntry + listCount() ? touched - kItemWidgetEntry : m_dragFrom;
    w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry + m_dragTarget), 0, 0);
    // A drag can be held by touch or by a decide key; it ends when neither is down any more.
    const bool held = w.wasPressing != 0 || (ds::CPad::instance().getHold() & w.decideKeyMask) != 0;
    if (!held) dropDrag(m_dragTarget);
}

void MSSItem::dropDrag(s32 target)
{
    if (m_dragFrom < 0) return;
    if (target >= 0 && target < listCount() && target != m_dragFrom) {
        // Both indices are in range, so neither pointer is null: the target was just checked, the
        // origin was checked in startDrag, and the list doesn't change during a drag.
        mssSwapItemEntries(*entry(m_dragFrom), *entry(target));
        // Set before buildList, which places the cursor and the help text by m_selected.
        m_selected = target;
        buildList();
    }
    // Covers the drop without a swap as well: a target outside the list selects the origin again.
    m_selected = target >= 0 && target < listCount() ? target : m_dragFrom;
    CTouchWidgetMng& w = widgets();
    w.setCursor(kItemWidgetCursor, static_cast<u32>(kItemWidgetEntry + m_selected), 0, 0);
    w.highlightInRange(kItemWidgetEntry, listCount(), static_cast<u32>(kItemWidgetEntry + m_selected));
    w.deleteWidget(kItemWidgetDragMarker, 1);
    w.setDragSelect(0);
    // Ends the drag, so the next update takes normal input again.
    m_dragFrom = -1;
    sound(kSeConfirm);
}

}  // namespace world
