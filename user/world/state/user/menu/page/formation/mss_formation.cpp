/*
 * Lets the player toggle the party's formation and swap two members' places. The first update
 * draws the rows and the two commands; after that the page alternates between choosing a first and
 * a second row. The cursor's target in the shared widget manager is part of the state: it tells
 * whether the player is on the commands or in the rows. A toggle or a swap changes the party data
 * first and then redraws the rows from it. Setup and teardown must stay paired, since the status
 * plane, the field camera and the navigator are borrowed for the page's lifetime.
 */
#include "user/world/state/user/menu/page/formation/mss_formation.h"

#include <cstdio>

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeBack = 2;
constexpr s32 kAreaWidth = 288, kAreaHeight = 284;
constexpr s32 kRowTop = 11, kRowStep = 56;
constexpr u32 kFlagsFrame = 3, kFlagsRow = 0x100, kFlagsCommand = 0x20001, kFlagsMarker = 0x400;
constexpr s32 kSwitchCell = 50504, kOrderCell = 50505;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

// Half-open range: the id kFormationWidgetRow + kPartyOrders is already outside it.
bool isRow(s32 id) { return id >= kFormationWidgetRow && id < kFormationWidgetRow + static_cast<s32>(kPartyOrders); }

bool onCommands(const CTouchWidgetMng& w)
{
    // Cursor ids count from 1 and the target array from 0, hence the subtraction.
    const s32 t = w.cursorTarget[kFormationWidgetCursor - 1];
    return t == kFormationWidgetSwitch || t == kFormationWidgetOrder;
}

// The pad moves the cursor over the rows; the two commands are handled by the page.
void navigateFormation(CTouchWidgetMng* mng, void*)
{
    // Leaves the pad alone while the cursor is on a command, because chooseFirst handles up and
    // down there and both would otherwise move it.
    if (!onCommands(*mng)) mng->navigateList(ds::kPadLeft | ds::kPadRight, true, 0);
}

// The rows show each member's condition icons: the plane takes its sprites from the host's.
void prepareStatusPlane(MenuPageHost* host)
{
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(host ? host->statusLabelSprite() : nullptr, host ? host->conditionIconSprite() : nullptr);
    plane.reset();
    plane.close();
}

void releaseStatusPlane()
{
    // Tested first so that a teardown without a plane does nothing.
    if (!MSSPartyStatusMainPlane::exists()) return;
    MSSPartyStatusMainPlane::instance().close();
    MSSPartyStatusMainPlane::instance().releaseSprites();
    MSSPartyStatusMainPlane::release();
}
}  // namespace

void mssDrawFormationRows()
{
    CTouchWidgetMng& w = widgets();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    mssClearTextArea(0, 0, kAreaWidth, kAreaHeight);
    w.createWidget(kFormationWidgetRows, 0, 0, kAreaWidth, kAreaHeight, 0, 0, kFlagsFrame);
    // The lowest bit of the formation sets which rows are indented. At 0 the even rows draw their
    // sprite at x 6 and the odd ones at 14; at 1 the two swap.
    const u32 formation = gpGetGameParameter()->getFormation();
    sys2d::Sprite3d* pool = mssSpritePool();
    // Hides the sprites of the former drawing, so a member who is gone from the rows does not
    // leave a picture behind.
    mssShowSpritePool(false);
    for (u32 i = 0; i < kPartyOrders; ++i) {
        // Row 2 has y = 11 + 112 = 123 and its widget starts at 114, which leaves the 56-line rows
        // touching without a gap.
        const s32 y = kRowTop + kRowStep * static_cast<s32>(i);
        w.createWidget(kFormationWidgetRow + static_cast<s32>(i), 2, y - 9, 284, kRowStep, 0, 0, kFlagsRow);
        pl::Player* p = mssPresentMember(i);
        // An empty place has its widget already and stays selectable, which is how a member can be
        // moved into it.
        if (!p) continue;
        const s32 character = p->getCharacterId();
        // Shown upright: the status sheet and the equipment panel flip the same sprite.
        if (pool && character >= 0 && character < static_cast<s32>(kMssPoolSprites))
            mssShowPoolSprite(6 + 8 * static_cast<s32>((formation + i) & 1), y - 1, static_cast<u32>(character));
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0x4000);
        mssDrawNameLevel(58, y, p);
        mssDrawMemberHpMp(162, y, p, kTextColourNormal);
        mssDrawMemberIcons(58, y + 32, 0, i);
    }
    w.setItemCount(0, static_cast<s32>(kPartyOrders));
}

void MSSFormation::mssInitialize()
{
    // Measured before the page sets anything up, so the comparison in mssTerminate covers what the
    // page takes.
    m_freeAtStart = ds::CHeap::get_free_size_app();
    std::printf("=========================\n");
    std::printf("MSSFormation / mssInitialize().\n");
    std::printf(" FREE : %d\n", static_cast<int>(m_freeAtStart));
    std::printf("=========================\n");
    prepareStatusPlane(getMenu());
    mssTakeFieldCamera(getMenu(), 0);
    widgets().createWidget(kFormationWidgetRows, 0, 0, kAreaWidth, kAreaHeight, 0, 0, kFlagsFrame);
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    // The rows and commands are left to the first update, which handles kBuild.
    m_phase = kBuild;
}

void MSSFormation::mssTerminate()
{
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    // The manager outlives the page, so leaving the function set would keep this page's pad rules
    // active elsewhere.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    releaseStatusPlane();
    mssGiveBackFieldCamera(getMenu(), true);
    // Read after the releases above; taken earlier, it would report memory the page was still
    // about to give back.
    const u32 now = ds::CHeap::get_free_size_app();
    std::printf("=========================\n");
    std::printf("MSSFormation / mssTerminate().\n");
    if (now != m_freeAtStart) std::printf(" FREE size is Different.\n");
    std::printf(" Prev FREE : %d\n", static_cast<int>(m_freeAtStart));
    std::printf(" Aftr FREE : %d\n", static_cast<int>(now));
    std::printf("=========================\n");
}

void MSSFormation::pointAtRow(u32 order)
{
    CTouchWidgetMng& w = widgets();
    const u32 id = static_cast<u32>(kFormationWidgetRow) + order;
    w.setCursor(kFormationWidgetCursor, id, 0, 0);
    w.highlightInRange(kFormationWidgetRow, static_cast<s32>(kPartyOrders), id);
}

void MSSFormation::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Touching a row merely moves the cursor, while a decided id acts. Both are read once here,
    // before a handler can change the widgets.
    const s32 hovered = w.touchedId;
    const s32 id = w.decidedId;
    w.navigator = &navigateFormation;
    switch (m_phase) {
    case kBuild:
        m_first = 0;
        mssDrawFormationRows();
        w.createWidget(kFormationWidgetSwitch, 288, 0, 192, 36, 0, kSwitchCell, kFlagsCommand);
        w.createWidget(kFormationWidgetOrder, 288, 38, 192, 36, 0, kOrderCell, kFlagsCommand);
        // Starting on a command means that a cancel right after opening leaves the page.
        w.setCursor(kFormationWidgetCursor, kFormationWidgetSwitch, 0, 0);
        m_phase = kChooseFirst;
        break;
    case kChooseFirst:
        chooseFirst(w, id, hovered);
        break;
    case kChooseSecond:
        chooseSecond(w, id, hovered);
        break;
    default:
        break;
    }
}

void MSSFormation::chooseFirst(CTouchWidgetMng& w, s32 id, s32 hovered)
{
    if (id == kFormationWidgetCancel) {
        // Cancel works in two steps: from the rows it goes back to the order command, and from a
        // command it leaves for the root menu.
        if (onCommands(w)) {
            getMenu()->bridgeToRoot(this, 0, 0);
        } else {
            w.setCursor(kFormationWidgetCursor, kFormationWidgetOrder, 0, 0);
            w.highlightInRange(kFormationWidgetRow, static_cast<s32>(kPartyOrders), 0);
        }
        menuPlaySE(kMenuSeArchive, kSeBack);
        return;
    }
    if (id == kFormationWidgetSwitch) {
        pl::plToggleFormation();
        // The indents depend on the formation, so the rows are drawn again. The phase does not
        // change, and the command can be used repeatedly.
        mssDrawFormationRows();
        menuPlaySE(kMenuSeArchive, kSeConfirm);
        return;
    }
    if (id == kFormationWidgetOrder) {
        // Returns to the row last pointed at, which after a swap is the place the first chosen
        // member moved to.
        pointAtRow(m_first);
        menuPlaySE(kMenuSeArchive, kSeConfirm);
        return;
    }
    if (isRow(hovered)) {
        m_first = static_cast<u32>(hovered - kFormationWidgetRow);
        pointAtRow(m_first);
    }
    if (isRow(id)) {
        m_first = static_cast<u32>(id - kFormationWidgetRow);
        // The marker stays on the first row while the cursor goes on to look for the second.
        w.setCursor(kFormationWidgetMarker, static_cast<u32>(id), 0, kFlagsMarker);
        m_phase = kChooseSecond;
        m_second = m_first;
        menuPlaySE(kMenuSeArchive, kSeConfirm);
        return;
    }
    // With two commands, up and down have the same effect: each press goes to the other one.
    if (onCommands(w) && (ds::CPad::instance().getTrigger() & (ds::kPadUp | ds::kPadDown))) {
        const bool onSwitch = w.cursorTarget[kFormationWidgetCursor - 1] == kFormationWidgetSwitch;
        w.setCursor(kFormationWidgetCursor, onSwitch ? kFormationWidgetOrder : kFormationWidgetSwitch, 0, 0);
    }
}

void MSSFormation::chooseSecond(CTouchWidgetMng& w, s32 id, s32 hovered)
{
    // Undoes just the first choice; the cursor stays where it is and m_first keeps its row.
    if (id == kFormationWidgetCancel) {
        w.deleteWidget(kFormationWidgetMarker, 1);
        menuPlaySE(kMenuSeArchive, kSeBack);
        m_phase = kChooseFirst;
        return;
    }
    if (isRow(hovered)) {
        m_second = static_cast<u32>(hovered - kFormationWidgetRow);
        pointAtRow(m_second);
    }
    if (!isRow(id)) return;
    m_second = static_cast<u32>(id - kFormationWidgetRow);
    // Refuses a row paired with itself and two empty places. One empty place is allowed and moves
    // the member there. A refusal keeps the phase and the marker, so another second row can be
    // tried at once.
    if (m_second == m_first || (!mssPresentMember(m_first) && !mssPresentMember(m_second))) {
        menuPlaySE(kMenuSeArchive, kSeRefuse);
        return;
    }
    pl::PlayerParty::instance().swapMembers(static_cast<u8>(m_first), static_cast<u8>(m_second));
    // The plane is set up afresh before the redraw, because the rows draw condition icons by party
    // order and the swap has changed who stands where.
    releaseStatusPlane();
    prepareStatusPlane(getMenu());
    mssDrawFormationRows();
    // The cursor follows the member chosen first: after swapping rows 0 and 2 it rests on row 2,
    // ready to begin the next swap from there.
    m_first = m_second;
    pointAtRow(m_first);
    w.deleteWidget(kFormationWidgetMarker, 1);
    m_phase = kChooseFirst;
    menuPlaySE(kMenuSeArchive, kSeConfirm);
}

}  // namespace world
