/*
 * Draws one party member's status as one of two sheets and lets the player flip the sheet or move
 * to another member. Drawing is immediate: mssDrawStatusSheet wipes both text planes and the
 * widgets and builds the whole screen again, so mssUpdate calls it just after something changed.
 * Pad keys come in through mssStatusNavigate, which writes the same decidedId that a touched
 * widget would give, and mssUpdate acts on that id in one place. The shared ability lists, the
 * field camera and the party plane are taken in mssInitialize and given back in mssTerminate.
 */
#include "user/world/state/user/menu/page/status/mss_status.h"

#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/character/player/player_ability.h"
#include "user/common/ability/ability_types.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/status/status_sheet.h"

namespace world {

namespace {
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kSeBack = 2, kSeCursor = 3;
constexpr s32 kTitleCell = 50005, kAbilitiesCell = 50011;
constexpr u32 kStatLabel = 50420, kExpLabel = 50451, kNextExpLabel = 50402, kSlotLabel = 50204;
constexpr u32 kHeadingCommand = 50453, kHeadingSupport = 50450, kHeadingEquipable = 50452;
constexpr u32 kFlagsTitle = 8, kFlagsFrame = 3, kFlagsButton = 1, kFlagsArrowLeft = 5, kFlagsArrowRight = 6;
constexpr u32 kFlagsRow = 0x1100, kFlagsListRow = 0x1300, kFlagsScroll = 2;
constexpr u32 kOriginCentre = 0x10, kOriginRight = 0x20, kOriginList = 0x6000;
// The list shows 160 units from y 102 with rows of 20, so eight rows fit at a time.
constexpr s32 kListTop = 102, kListHeight = 160, kListEntry = 20;
constexpr s32 kListStep = 10;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

// Sign-extends the low byte, so a selection of 0xFF becomes -1 and then 0xFFFFFFFF. mssInitialize
// catches such a value with its upper bound check alone and falls back to order 0.
u32 orderOf(u32 selected) { return static_cast<u32>(static_cast<s8>(selected & 0xFF)); }

// Takes one StatusSheet snapshot and lays it out: eleven value rows on the left, experience at the
// upper right, equipment in the frame below it.
void drawParameters(pl::Player* p)
{
    CTouchWidgetMng& w = widgets();
    const StatusSheet sheet = mssStatusSheet(*p);
    w.createWidget(10, 192, 156, 264, 104, 2, 0, kFlagsFrame);
    for (u32 k = 0; k < kStatusValueRows; ++k) {
        const s32 y = mssStatusValueRowY(k);
        // The text plane is selected again for the label and for the number because the two use
        // different origin flags; a selection holds until the next one.
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
        // Labels are consecutive messages, so row k takes 50420 + k and the last row 50430. The
        // rows in StatusSheet::values must keep that order.
        mssDrawShadowMessage(24, y, kStatLabel + k, 0, nullptr);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
        mssDrawShadowTextFormat(168, y, "%d", static_cast<int>(sheet.values[k]));
    }
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    mssDrawShadowMessage(192, 80, kExpLabel, 0, nullptr);
    mssDrawShadowMessage(192, 96, kNextExpLabel, 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    mssDrawShadowTextFormat(456, 80, "%d", static_cast<int>(sheet.exp));
    mssDrawShadowTextFormat(456, 96, "%d", static_cast<int>(sheet.expToNext));
    for (u32 k = 0; k < kStatusEquipRows; ++k) {
        // Five rows of 20 from y 158 end at 258, inside the frame that ends at 156 + 104 = 260.
        const s32 y = 158 + 20 * static_cast<s32>(k);
        w.createWidget(0x10000 + static_cast<s32>(k), 258, y, 196, 20, 2, 0, kFlagsRow);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentre);
        mssDrawShadowMessage(226, y + 4, kSlotLabel + k, 0, nullptr);
        // A name of 0 means nothing to show: the row and its slot label stay, the item text is
        // left out.
        if (sheet.equipNames[k]) {
            mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
            mssDrawShadowMessage(266, y + 4, sheet.equipNames[k], 0, nullptr);
        }
    }
}

// Draws the automatic ability and the five command slots on the left, then the learned abilities
// as a list on the right. The shared lists must exist, which mssInitialize sees to before the
// first draw.
void drawAbilities(pl::Player* p)
{
    CTouchWidgetMng& w = widgets();
    const StatusSheet sheet = mssStatusSheet(*p);
    w.createWidget(10, 24, 80, 208, 44, 2, 0, kFlagsFrame);
    w.createWidget(11, 24, 136, 208, 124, 2, 0, kFlagsFrame);
    w.createWidget(12, 248, 80, 208, 184, 2, 0, kFlagsFrame);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentre);
    w.createWidget(0x10000, 26, 82, 204, 20, 0, 0, kFlagsRow);
    mssDrawShadowMessage(128, 86, kHeadingCommand, 0, nullptr);
    // This row holds the automatic ability's name, drawn below at y 106, four units under the
    // row's top like the other texts.
    w.createWidget(0x10001, 26, 102, 204, 20, 0, 0, kFlagsRow);
    w.createWidget(0x10002, 26, 138, 204, 20, 0, 0, kFlagsRow);
    mssDrawShadowMessage(128, 142, kHeadingSupport, 0, nullptr);
    for (u32 k = 0; k < kStatusCommandRows; ++k)
        w.createWidget(0x10003 + static_cast<s32>(k), 26, 158 + 20 * static_cast<s32>(k), 204, 20, 0, 0, kFlagsRow);
    // Heading and list rows share one id range: the heading is 0x20000 and entry i is 0x20001 + i.
    w.createWidget(0x20000, 250, 82, 204, 20, 0, 0, kFlagsRow);
    mssDrawShadowMessage(352, 86, kHeadingEquipable, 0, nullptr);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    if (sheet.autoName) mssDrawShadowMessage(34, 106, sheet.autoName, 0, nullptr);
    for (u32 k = 0; k < kStatusCommandRows; ++k)
        if (sheet.commandNames[k]) mssDrawShadowMessage(34, 162 + 20 * static_cast<s32>(k), sheet.commandNames[k], 0, nullptr);

    // The member's learned abilities, as a scrolling list.
    pl::PlayerAbility& abilities = p->getPlayerAbility();
    // The owner is set and the list built before the shared list is read, so that the rows belong
    // to this member and not to the one shown before.
    abilities.setOwner(p);
    abilities.buildLearnedList();
    const common::EquipableAbilityIDList* list = pl::plSharedEquipableList();
    // Without a shared list the count is 0: no rows are made and the list height below is 0 too.
    const s32 count = list ? static_cast<s32>(list->countIds()) : 0;
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginList);
    for (s32 i = 0; i < count; ++i) {
        const s32 y = kListTop + kListEntry * i;
        w.createWidget(0x20001 + i, 250, y, 184, kListEntry, 0, 0, kFlagsListRow);
        // An id with no name still has its row, so the later entries keep their places.
        if (const u32 name = mssAbilityOrItemName(list->getId(i))) mssDrawShadowMessage(258, y + 4, name, 0, nullptr);
    }
    // The full height goes along with the visible one: ten abilities make 200 units against 160,
    // which leaves 40 to scroll.
    w.setList(kListTop, kListHeight, kListEntry * count);
    w.createWidget(15, 434, kListTop, 20, kListHeight, 0, 0, kFlagsScroll);
}
}  // namespace

void mssDrawStatusSheet(u32 order, s32 page)
{
    CTouchWidgetMng& w = widgets();
    // Both text planes and the widgets are emptied first, since the new sheet may have fewer texts
    // and rows than the old one.
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    mssShowSpritePool(false);
    w.createWidget(kStatusWidgetTitle, 0, 0, 480, 24, 3, kTitleCell, kFlagsTitle);
    w.createWidget(kStatusWidgetSheet, 0, 24, 480, 260, 0, 0, kFlagsFrame);
    // The button carries the title of the page it leads to: the abilities cell while the
    // parameters are shown, and the other way round.
    w.createWidget(kStatusWidgetPage, 8, 284, 120, 36, 0, page == MSSStatus::kPageParameters ? kAbilitiesCell : kTitleCell,
                   kFlagsButton);
    w.createWidget(kStatusWidgetPrevious, 0, 24, 24, 260, 0, 0, kFlagsArrowLeft);
    w.createWidget(kStatusWidgetNext, 456, 24, 24, 260, 0, 0, kFlagsArrowRight);
    w.setCursor(kStatusWidgetCursor, kStatusWidgetPage, 0, 0);
    pl::Player* p = mssPresentMember(order);
    // With no member at this order the title, the frame and the buttons are already there, so the
    // page can still be left or moved on.
    if (!p) return;
    const s32 character = p->getCharacterId();
    // The character id picks the pool sprite. The test for negative ids comes before the cast to
    // u32, where -1 would turn into 4294967295.
    if (mssSpritePool() && character >= 0 && character < static_cast<s32>(kMssPoolSprites)) {
        mssShowPoolSprite(24, 34, static_cast<u32>(character));
        mssSetPoolSpriteFlipV(static_cast<u32>(character), true);
    }
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0x5000);
    mssDrawNameLevel(72, 40, p);
    mssDrawMemberHpMp(336, 40, p, kTextColourNormal);
    mssDrawShadowMessage(192, 40, mssGetCharacterNameMessage(order), 0, nullptr);
    if (page == MSSStatus::kPageParameters)
        drawParameters(p);
    else
        drawAbilities(p);
}

// The hook mssUpdate installs on the widget manager, with the page as arg. L and R are turned into
// the ids of the two arrow widgets; with both pressed R wins, being written last.
void mssStatusNavigate(CTouchWidgetMng* mng, void* arg)
{
    const ds::CPad& pad = ds::CPad::instance();
    if (pad.getRepeat() & ds::kPadL) mng->decidedId = kStatusWidgetPrevious;
    if (pad.getRepeat() & ds::kPadR) mng->decidedId = kStatusWidgetNext;
    const auto* page = static_cast<const MSSStatus*>(arg);
    // Scrolling needs the page to know which sheet is up; L and R above work even with a null arg.
    if (!page || page->sheetPage() != MSSStatus::kPageAbilities) return;
    // Held keys move the list by 10 on each call, half a row; UP and DOWN together cancel out.
    if (pad.getHold() & ds::kPadDown) mng->listOffset += kListStep;
    if (pad.getHold() & ds::kPadUp) mng->listOffset -= kListStep;
}

void MSSStatus::mssInitialize()
{
    // Comes first because the abilities sheet reads these lists; mssTerminate destroys them as its
    // last step.
    pl::plCreateSharedAbilityLists();
    mssClearTextPlane(kPlaneBottom);
    mssResetMenuColourPlane(true);
    MenuPageHost* host = getMenu();
    m_order = orderOf(host->selectedMember());
    if (m_order >= kPartyOrders) m_order = 0;
    mssTakeFieldCamera(host, 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(nullptr, nullptr);
    plane.reset();
    plane.close();
    m_phase = kDraw;
    m_page = kPageParameters;
    // Ties the animation pairs to the host's menu models, which mssUpdate then animates by member
    // order. A host without models skips this.
    if (MenuModelRecord* models = host->menuModels()) mssBindAnimPairs(models);
    CTouchWidgetMng& w = widgets();
    // Title and frame are enough for now: the first mssUpdate is in kDraw and builds the full
    // sheet.
    w.createWidget(kStatusWidgetTitle, 0, 0, 480, 24, 3, kTitleCell, kFlagsTitle);
    w.createWidget(kStatusWidgetSheet, 0, 24, 480, 260, 0, 0, kFlagsFrame);
}

void MSSStatus::mssTerminate()
{
    // Hands the member shown last back to the host, so the selection follows the cycling done
    // here.
    getMenu()->selectedMember() = m_order;
    mssResetMenuColourPlane(false);
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    // The hook's argument is this page, so it is taken off when the page ends.
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    mssGiveBackFieldCamera(getMenu(), false);
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    pl::plDestroySharedAbilityLists();
}

// Runs once per frame: kDraw builds the sheet and kInput handles at most one decided id. The model
// is animated in both phases.
void MSSStatus::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // The hook is off while the frame is handled and is put back at the end of kInput, so keys do
    // nothing during kDraw.
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kDraw:
        mssDrawStatusSheet(m_order, m_page);
        m_phase = kInput;
        break;
    case kInput:
        if (id == kStatusWidgetCancel) {
            getMenu()->bridgeToRoot(this, 0, 0);
            menuPlaySE(kMenuSeArchive, kSeBack);
        } else if (id == kStatusWidgetPage) {
            m_page = m_page == kPageParameters ? kPageAbilities : kPageParameters;
            mssDrawStatusSheet(m_order, m_page);
            menuPlaySE(kMenuSeArchive, kSeCursor);
        } else if (id == kStatusWidgetPrevious || id == kStatusWidgetNext) {
            // The search starts from the current order and passes over members the status command
            // may not show. m_page is kept, so the next member opens on the same sheet.
            m_order = id == kStatusWidgetPrevious ? mssPrevEligibleMember(m_order, kStatusSubMenu)
                                                  : mssNextEligibleMember(m_order, kStatusSubMenu);
            mssDrawStatusSheet(m_order, m_page);
            menuPlaySE(kMenuSeArchive, kSeCursor);
        }
        // After the handling: a redraw clears the widgets and with them the hook, and the
        // keys must keep working on the next frame.
        w.navigator = &mssStatusNavigate;
        w.navigatorArg = this;
        break;
    default:
        break;
    }
    // m_order indexes the pair array, hence the bound check before the address is taken.
    if (m_order < kPartyOrders) mssAnimatePair(&mssAnimPairs()[m_order]);
}

}  // namespace world
