/*
 * Runs the first screen of the menu: the command list, the place and money, and for some commands
 * a list of members to choose from. After mssInitialize, mssUpdate goes through its phases in
 * order: build the widgets, take input, cover the field with the curtain, set the planes and hand
 * over to the chosen page. m_selectedCommand picks that page, and the host's selectedMember
 * carries the member. m_target and m_listTop are kept so that a later build can put the cursor and
 * the list back where they were.
 */
#include "user/world/state/user/menu/mss_root.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/language.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/object/character_object.h"
#include "user/world/object/map_object.h"
#include "user/world/state/user/menu/mss_field_motions.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_root";
constexpr u32 kSeArchive = 0;
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeBack = 2, kSeClose = 5;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr s32 kListX = 288, kListWidth = 192, kListHeight = 244;
constexpr s32 kRowX = 290, kRowWidth = 168, kRowHeight = 40, kRowTop = 2, kRowTextX = 374;
// With rows 40 high, six fit in the visible 240 points and the total of 360 makes nine.
constexpr s32 kListVisible = 240, kListTotal = 360;
constexpr s32 kScrollX = 458;
constexpr s32 kPlaceY = 244, kPlaceHeight = 40, kPlaceTextX = 308, kPlaceTextY = 248, kMoneyY = 268;
constexpr s32 kMoneyRight = 480 - 36, kMoneyRightWide = 480 - 80;
constexpr u32 kWideMoneyLanguage = 10;
constexpr u32 kCurrencyLabel = 50446;
constexpr u32 kCompletionMark = 50836;
constexpr s32 kMemberAreaWidth = 288, kMemberAreaHeight = 284;
constexpr s32 kMemberRowTop = 11, kMemberRowStep = 56, kMemberRowX = 2, kMemberRowWidth = 284;
constexpr u32 kFlagsFrame = 3, kFlagsListRow = 0x300, kFlagsScroll = 2, kFlagsMemberRow = 0x100, kFlagsMarker = 0x400;
constexpr u32 kOriginRow = 0x6012, kOriginPlace = 0x4000, kOriginMoney = 0x4020;
constexpr u32 kVehicleModeA = 3, kVehicleModeB = 4;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

// Pad moves move the cursor along the list of the current mode.
void navigateRoot(CTouchWidgetMng* mng, void*) { mng->navigateList(0, true, 0); }

// Null without a context or a node of that name, so callers must test the result.
WSCMenu* menuNode(const MenuSubState* page)
{
    WorldStateContext* context = page->getContext();
    return context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
}

object::CharacterObject* playerCharacter(WorldStateContext* context)
{
    object::MapObject* p = context ? context->player : nullptr;
    // The player may be another kind of map object, so its type is checked before the static cast.
    if (!p || !p->moIsKindOf(object::CharacterObject::classTypeId())) return nullptr;
    return static_cast<object::CharacterObject*>(p);
}
}  // namespace

// An id the table lacks gives row 0, so the cursor always has a row to stand on.
u32 MSSRoot::rowOf(u32 subMenu)
{
    for (u32 row = 0; row < kRootCommandCount; ++row)
        if (kRootCommands[row].subMenu == subMenu) return row;
    return 0;
}

s32 MSSRoot::pageIdOf(u32 subMenu)
{
    switch (subMenu) {
    case kSubMenuMagic: return MenuPageHost::kPageMagic;
    case kSubMenuEquipment: return MenuPageHost::kPageEquipment;
    case kSubMenuStatus: return MenuPageHost::kPageStatus;
    case kSubMenuFormation: return MenuPageHost::kPageFormation;
    case kSubMenuConfig: return MenuPageHost::kPageConfig;
    case kSubMenuSave: return MenuPageHost::kPageSave;
    case kSubMenuAbility: return MenuPageHost::kPageAbility;
    // Takes the item command and any id without a case of its own. Suspend never gets here from
    // the menu, because inputCommand changes to its page directly.
    default: return MenuPageHost::kPageItem;
    }
}

// Where the amount ends and the currency label begins. It leaves 36 of the 480 points for the
// label, or 80 in language 10, giving 444 or 400.
s32 MSSRoot::moneyRight(u32 language) { return language == kWideMoneyLanguage ? kMoneyRightWide : kMoneyRight; }

// Without the menu node, or for a row outside the table, nothing counts as prohibited.
bool MSSRoot::isProhibited(u32 row) const
{
    const WSCMenu* node = menuNode(this);
    return node && row < kRootCommandCount && node->isSubMenuDisabled(static_cast<s32>(kRootCommands[row].subMenu));
}

u32 MSSRoot::rowColour(u32 row) const { return isProhibited(row) ? kTextColourDisabled : kTextColourNormal; }

// With both cleared, the next build starts on row 0 with the list scrolled to its top.
void MSSRoot::mssReset()
{
    m_target = 0;
    m_listTop = 0;
}

void MSSRoot::mssInitialize()
{
    // On the way back from the suspend page m_suspend is still set and this layer is left as it
    // is.
    if (!m_suspend) mssClearSubBg1();
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    const MenuPageHost* host = getMenu();
    plane.setup(host ? host->statusLabelSprite() : nullptr, host ? host->conditionIconSprite() : nullptr);
    plane.reset();
    // setup leaves portraits and labels showing, so they are hidden at once; buildMemberRows
    // brings back what the member list needs.
    plane.close();
    // Counts down through the build phase: the first update brings it to 0, the second builds the
    // screen, and the fourth, finding -2, opens input.
    m_counter = 1;
    m_phase = kBuild;
}

void MSSRoot::mssTerminate()
{
    // Asked first because instance would create a plane just to close it.
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::release();
    }
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, 0);
    mssClearTextArea(0, 0, 255, 191);
    widgets().navigator = nullptr;
    if (MenuPageHost* host = getMenu()) host->pauseIndicator();
    m_selectedCommand = kRootNoCommand;
}

void MSSRoot::buildCommandList()
{
    CTouchWidgetMng& w = widgets();
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, kOriginRow);
    w.createWidget(kRootWidgetCommands, kListX, 0, kListWidth, kListHeight, 0, 0, kFlagsFrame);
    for (u32 row = 0; row < kRootCommandCount; ++row) {
        // Row 2, for example, starts at 2 + 40 * 2 = 82, with its text placed at half the row's
        // height, 102.
        const s32 y = kRowTop + kRowHeight * static_cast<s32>(row);
        w.createWidget(kRootWidgetCommandRow + static_cast<s32>(row), kRowX, y, kRowWidth, kRowHeight, 0, 0, kFlagsListRow);
        DGSTextContext context = DGSCurrentTextContext();
        // Set for each row, because the context keeps the colour of the row before.
        context.colour = rowColour(row);
        mssApplyTextContext(context);
        mssDrawShadowMessage(kRowTextX, y + kRowHeight / 2, kRootCommands[row].message, 0, nullptr);
    }
    w.setItemCount(0, static_cast<s32>(kRootCommandCount));
    w.setList(kRowTop, kListVisible, kListTotal);
    w.createWidget(kRootWidgetScroll, kScrollX, kRowTop, 20, kListVisible, 0, 0, kFlagsScroll);
}

void MSSRoot::buildPlaceAndMoney()
{
    widgets().createWidget(kRootWidgetPlace, kListX, kPlaceY, kListWidth, kPlaceHeight, 0, 0, kFlagsFrame);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginPlace);
    // A message number of 0 means there is no place name, and without a canvas nothing can be
    // drawn.
    if (const s32 place = getMenu()->getMapNameMessage(); place != 0 && DGSCurrentTextContext().canvas)
        mssDrawShadowMessage(kPlaceTextX, kPlaceTextY, static_cast<u32>(place), 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginMoney);
    const s32 right = moneyRight(OS_GetLanguage());
    if (DGSCurrentTextContext().canvas) {
        mssDrawShadowTextFormat(right, kMoneyY, "%u", gpGetGameParameter()->getMurnel());
        // The amount was drawn with the right-hand origin and so ends at this x. Going back to the
        // other origin makes the currency label start at the same point.
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginPlace);
        mssDrawShadowMessage(right, kMoneyY, kCurrencyLabel, 0, nullptr);
        // One mark per completed game.
        const u32 marks = gpGetGameParameter()->getSaveCounter();
        for (u32 k = 0; k < marks; ++k)
            mssDrawShadowMessage(completionMarkX(k), kMoneyY, kCompletionMark, 0, nullptr);
    }
}

// Lists the five orders with portrait, name, level, HP, MP and icons, using the sprites of the
// status plane, which must have been set up. The sub-menu decides who is drawn in the disabled
// colour.
void MSSRoot::buildMemberRows(u32 subMenu)
{
    CTouchWidgetMng& w = widgets();
    w.createWidget(kRootWidgetMembers, 0, 0, kMemberAreaWidth, kMemberAreaHeight, 0, 0, kFlagsFrame);
    const u32 formation = gpGetGameParameter()->getFormation();
    sys2d::Sprite3d* pool = mssSpritePool();
    for (u32 i = 0; i < kPartyOrders; ++i) {
        const s32 y = kMemberRowTop + kMemberRowStep * static_cast<s32>(i);
        // Made for empty orders too, so that a widget's id minus the first id is always the order;
        // inputMember refuses the empty ones. Starting 9 above the text makes the rows meet: the
        // first spans 2 to 58 and the second begins at 58.
        w.createWidget(kRootWidgetMemberRow + static_cast<s32>(i), kMemberRowX, y - 9, kMemberRowWidth, kMemberRowStep, 0, 0,
                       kFlagsMemberRow);
        pl::Player* p = mssPresentMember(i);
        if (!p) continue;
        const u32 colour = mssIsMemberEligible(i, subMenu) ? kTextColourNormal : kTextColourDisabled;
        const s32 character = p->getCharacterId();
        // Shown upright: the status sheet and the equipment panel flip the same sprite.
        if (pool && character >= 0 && character < static_cast<s32>(kMssPoolSprites))
            mssShowPoolSprite(6 + 8 * static_cast<s32>((formation + i) & 1), y - 1, static_cast<u32>(character));
        mssSelectTextPlane(kPlaneBottom, colour, 0);
        mssDrawNameLevel(58, y, p);
        // The colour goes in as an argument as well, because the normal one lets the HP state
        // choose the colour of the HP value.
        mssDrawMemberHpMp(162, y, p, colour);
        mssDrawMemberIcons(58, y + 32, 0, i);
    }
    w.setItemCount(1, static_cast<s32>(kPartyOrders));
}

// Undoes buildMemberRows. The plane is only closed, not released, so choosing another command can
// fill the same sprites again.
void MSSRoot::clearMemberArea()
{
    CTouchWidgetMng& w = widgets();
    w.deleteWidget(kRootWidgetMemberRow, static_cast<s32>(kPartyOrders));
    w.deleteWidget(kRootWidgetMembers, 1);
    w.deleteWidget(kRootWidgetMarker, 1);
    mssSelectTextPlane(kPlaneBottom, kTextColourNormal, 0);
    mssClearTextArea(0, 0, kMemberAreaWidth, kMemberAreaHeight);
    mssShowSpritePool(false);
    if (MSSPartyStatusMainPlane::exists()) MSSPartyStatusMainPlane::instance().close();
}

void MSSRoot::build()
{
    if (!m_suspend) {
        // Inside this window just BG0 and BG2 of the lower screen are visible while the widgets
        // are built; outside it the mask 0x1F lets all planes and sprites through. mssUpdate takes
        // the window away when input starts.
        Sub2dSetWindow1Position(0, 0, 255, 168);
        Sub2dSetWindow1InsidePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2, false);
        Sub2dSetWindowOutsidePlanes(0x1F, false);
        GX_SetSubVisibleWindows(GX_GetSubVisibleWindows() | GX_WNDMASK_W1);
    } else {
        // Back from the suspend page the window is not used; clearing the flag makes the next
        // build an ordinary one.
        m_suspend = 0;
    }
    MenuPageHost* host = getMenu();
    // Only the low byte counts, read as signed: 0xFF becomes -1, which as u32 lies beyond the five
    // orders and puts the member cursor on order 0 below.
    m_selectedOrder = static_cast<u32>(static_cast<s8>(host->selectedMember() & 0xFF));
    // Cleared once read, so an old choice does not carry over into a later build.
    host->selectedMember() = 0;
    m_mode = kChoosingCommand;
    layout::Layout::instance().setVisible(false);
    // Removes what another page left before this screen's widgets are created.
    widgets().clear();
    mssClearTextPlane(kPlaneTop);

    buildCommandList();
    buildPlaceAndMoney();

    CTouchWidgetMng& w = widgets();
    const u32 row = rowOf(m_target);
    w.setCursor(kRootWidgetCursor, static_cast<u32>(kRootWidgetCommandRow + static_cast<s32>(row)), 0, 0);
    w.highlightInRange(kRootWidgetCommandRow, static_cast<s32>(kRootCommandCount), static_cast<u32>(kRootWidgetCommandRow + row));
    w.setListTop(m_listTop);
    m_selectedCommand = m_target;
    w.navigator = &navigateRoot;

    // For these four commands a member was chosen last time, so the screen opens on the member
    // list again, with the marker on the command and the cursor on the member.
    if (m_target == kSubMenuMagic || m_target == kSubMenuEquipment || m_target == kSubMenuStatus || m_target == kSubMenuAbility) {
        w.setCursor(kRootWidgetMarker, static_cast<u32>(kRootWidgetCommandRow + static_cast<s32>(row)), 0, kFlagsMarker);
        buildMemberRows(m_target);
        const u32 order = m_selectedOrder < kPartyOrders ? m_selectedOrder : 0;
        w.setCursor(kRootWidgetCursor, static_cast<u32>(kRootWidgetMemberRow + static_cast<s32>(order)), 0, 0);
        m_mode = kChoosingMember;
    } else {
        host->resumeIndicator(true);
    }
}

void MSSRoot::startIdleMotion()
{
    object::CharacterObject* c = playerCharacter(getContext());
    if (c && c->getModelIndex() >= 0) CCharacterMng::instance().startMotion(c->getModelIndex(), kRootIdleMotion, true, 8);
}

// Moves the cursor to the touched widget, but only when it belongs to the current mode, so
// touching a command row while a member is being chosen does not drag the cursor away.
void MSSRoot::followTouch()
{
    CTouchWidgetMng& w = widgets();
    const s32 id = w.touchedId;
    const bool inMode = m_mode == kChoosingCommand ? (id >= kRootWidgetCommandRow && id <= kRootWidgetCommandRow + 0x47)
                                                   : id >= kRootWidgetMemberRow;
    if (!inMode) return;
    w.setCursor(kRootWidgetCursor, static_cast<u32>(id), 0, 0);
    const s32 base = m_mode == kChoosingCommand ? kRootWidgetCommandRow : kRootWidgetMemberRow;
    w.highlightInRange(base, 0x10000, static_cast<u32>(id));
}

void MSSRoot::mssUpdate()
{
    switch (m_phase) {
    case kBuild:
        // Building waits for the second update, and two more pass before input opens and the
        // window is removed.
        if (m_counter == 0) {
            build();
        } else if (m_counter < -1) {
            m_phase = kInput;
            GX_SetSubVisibleWindows(GX_GetSubVisibleWindows() & ~static_cast<u32>(GX_WNDMASK_W1));
            // The decrement after this branch applies to the new value as well.
            m_counter = kRootIdleFrames;
        }
        --m_counter;
        break;
    case kInput:
        if (--m_counter < 0) {
            startIdleMotion();
            // Makes the idle motion start once: the next one would be over two billion updates
            // away.
            m_counter = 0x7FFFFFFF;
        }
        followTouch();
        // An id of 0 means nothing was decided in this update.
        if (const s32 id = widgets().decidedId; id != 0) onConfirmed(id);
        break;
    case kCurtain:
        // The field is hidden only once the curtain covers it, so the change is not seen.
        if (m_curtain.step() == MSSCurtain::kCovered) {
            getMenu()->hideFieldForPage();
            m_phase = kPlanes;
            WorldStateContext* context = getContext();
            // The vehicle node has to exist even when nobody is riding; the mode decides below
            // whether its motion is read.
            if (!context || !context->wscFindNode("vehicle")) ORV_PANIC(kSrc, "Pointer must not be NULL (wscv)");
            WSCMenu* node = menuNode(this);
            if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (wscm)");
            // The ridden vehicle's motion, started again on the way back.
            const bool vehicleMode = node->mode == kVehicleModeA || node->mode == kVehicleModeB;
            getMenu()->setRecordedVehicleMotion(vehicleMode ? mssRiddenVehicleMotion(context) : -1);
            // Comes after the vehicle's motion has been read, because this lets go of the field's
            // motions.
            mssReleaseFieldMotions(context);
        }
        break;
    case kPlanes:
        m_phase = kDispatch;
        GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() | GX_PLANEMASK_BG0);
        break;
    case kDispatch: {
        MenuPageHost* host = getMenu();
        // The command is turned into a page only here, so m_selectedCommand must keep its value
        // while the curtain closes.
        host->bridgeToSubState(host->getPage(pageIdOf(m_selectedCommand)));
        WorldTask* events = WorldTask::wtFindTask("event exec");
        if (!events) ORV_PANIC(kSrc, "Pointer must not be NULL (task)");
        WorldTask::wtPause(events);
        m_curtain.advance();
        // BG2 is now shown outside the window too, so the page's background no longer depends on
        // the curtain's window.
        Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG2, false);
        break;
    }
    default:
        break;
    }
    // Runs in every phase, so the map objects keep being updated while the menu is up.
    object::updateAllMapObjects();
}

// Starts the way to a page and clears this screen. The caller must have set m_selectedCommand, and
// for a member's page the host's selectedMember, because mssUpdate reads the command only after
// the curtain has closed.
void MSSRoot::startPageOpening()
{
    MenuPageHost* host = getMenu();
    // The mask 0x0D is BG0, BG2 and BG3, so BG1 and the sprites of the main screen go off.
    GX_SetMainVisiblePlanes(0x0D);
    // BG2 is left out here and given to the curtain, so it appears only where the growing window
    // has reached.
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3, false);
    Sub2dSetWindowOutsidePlanes(0x1F, false);
    m_curtain.start(MSSCurtain::kGrow, 0, GX_PLANEMASK_BG2);
    host->setPageBgVisible(true);
    host->pauseIndicator();
    m_phase = kCurtain;
    mssShowSpritePool(false);
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    // With no widgets and no navigator, neither touch nor pad can make a second choice during the
    // transition.
    widgets().clear();
    widgets().navigator = nullptr;
    if (MSSPartyStatusMainPlane::exists()) MSSPartyStatusMainPlane::instance().close();
}

void MSSRoot::onConfirmed(s32 id)
{
    if (m_mode == kChoosingCommand)
        inputCommand(id);
    else
        inputMember(id);
}

void MSSRoot::inputCommand(s32 id)
{
    MenuPageHost* host = getMenu();
    CTouchWidgetMng& w = widgets();
    if (id >= kRootWidgetCommandRow && id < kRootWidgetCommandRow + static_cast<s32>(kRootCommandCount)) {
        const u32 row = static_cast<u32>(id - kRootWidgetCommandRow);
        // Refused before m_target and m_listTop are written, so the remembered position stays as
        // it was.
        if (isProhibited(row)) {
            menuPlaySE(kSeArchive, kSeRefuse);
            return;
        }
        const u32 subMenu = kRootCommands[row].subMenu;
        m_target = subMenu;
        m_listTop = w.listOffset;
        switch (subMenu) {
        case kSubMenuSuspend:
            // Tells the next mssInitialize and build to leave the lower screen's layer and window
            // alone.
            m_suspend = 1;
            host->changeSubState(host->getPage(MenuPageHost::kPageSuspend));
            w.deleteWidget(kRootWidgetPlace, 1);
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
            mssClearTextArea(kListX, kPlaceY, kListWidth, kPlaceHeight);
            w.clear();
            menuPlaySE(kSeArchive, kSeConfirm);
            return;
        // These commands concern no single member, so the page opens at once.
        case kSubMenuItem:
        case kSubMenuFormation:
        case kSubMenuConfig:
        case kSubMenuSave:
            menuPlaySE(kSeArchive, kSeConfirm);
            m_selectedCommand = subMenu;
            startPageOpening();
            return;
        default:
            menuPlaySE(kSeArchive, kSeConfirm);
            m_selectedCommand = subMenu;
            w.setCursor(kRootWidgetMarker, static_cast<u32>(id), 0, kFlagsMarker);
            // The member rows have to exist before the cursor can be put on the first of them.
            buildMemberRows(subMenu);
            w.setCursor(kRootWidgetCursor, static_cast<u32>(kRootWidgetMemberRow), 0, 0);
            m_mode = kChoosingMember;
            return;
        }
    }
    // Cancelling the command list closes the whole menu and forgets the position, so the next
    // opening starts at the top.
    if (id == kRootWidgetCancel) {
        mssClearTextPlane(kPlaneTop);
        host->pauseIndicator();
        host->startClosing();
        menuPlaySE(kSeArchive, kSeClose);
        w.clear();
        w.navigator = nullptr;
        m_listTop = 0;
        m_target = 0;
    }
}

void MSSRoot::inputMember(s32 id)
{
    MenuPageHost* host = getMenu();
    CTouchWidgetMng& w = widgets();
    if (id >= kRootWidgetMemberRow && id < kRootWidgetMemberRow + static_cast<s32>(kPartyOrders)) {
        const u32 order = static_cast<u32>(id - kRootWidgetMemberRow);
        // Presence is tested separately, since mssIsMemberEligible says yes to an empty order on
        // every page but magic.
        if (!mssPresentMember(order) || !mssIsMemberEligible(order, m_selectedCommand)) {
            menuPlaySE(kSeArchive, kSeRefuse);
            return;
        }
        // Stored as the widget's id, not as the bare order.
        host->selectedMember() = static_cast<u32>(kRootWidgetMemberRow) + order;
        // Remembered so that build reopens the member list for this command after the page.
        m_target = m_selectedCommand;
        m_listTop = w.listOffset;
        startPageOpening();
        menuPlaySE(kSeArchive, kSeConfirm);
        return;
    }
    const bool commandRow = id >= kRootWidgetCommandRow && id < kRootWidgetCommandRow + static_cast<s32>(kRootCommandCount);
    if (id != kRootWidgetCancel && !commandRow) return;
    // Cancel goes back to the command being served, while a touched command row merely receives
    // the cursor; it is not carried out until it is confirmed again in command mode.
    const s32 row = id == kRootWidgetCancel ? kRootWidgetCommandRow + static_cast<s32>(rowOf(m_selectedCommand)) : id;
    w.setCursor(kRootWidgetCursor, static_cast<u32>(row), 0, 0);
    w.highlightInRange(kRootWidgetCommandRow, static_cast<s32>(kRootCommandCount), static_cast<u32>(row));
    clearMemberArea();
    host->resumeIndicator(true);
    m_mode = kChoosingCommand;
    menuPlaySE(kSeArchive, kSeBack);
}

}  // namespace world
