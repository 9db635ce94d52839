/*
 * Builds and updates the widgets, text and sprites of the slot screens. List rows take consecutive
 * widget ids from one base, so a row number becomes an id by addition, and the preview is cleared
 * before each redraw from a summary. The navigation hook turns a cursor move into a decision by
 * writing the id under the cursor into the widget manager. The jingle player and the newest-slot
 * search share no state with the widgets.
 */
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"

#include <cstdio>

#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sound/ds_sound.h"
#include "user/backup/flow/card_utility.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr u32 kPlaneTop = 0;
constexpr s32 kListX = 288, kListWidth = 192, kListHeight = 164;
constexpr s32 kRowX = 290, kRowTop = 2, kRowHeight = 40, kRowWidth = 188;
constexpr s32 kPreviewWidth = 288, kPreviewHeight = 284;
constexpr s32 kMemberRowTop = 2, kMemberRowStep = 48, kMemberRowX = 2, kMemberRowWidth = 284;
constexpr s32 kFooterY = 242, kFooterHeight = 40;
// The list's and the preview's frames stand on plane 3, behind the question's box (plane 0).
constexpr s32 kFramePlane = 3;
constexpr u32 kFlagsFrame = 3, kFlagsRow = 0x100, kFlagsRowGreyed = 0x1100, kFlagsMemberRow = 0x1100, kFlagsMarker = 0x400;
constexpr u32 kFlagsBlocker = 7, kFlagsButton = 1;
constexpr s32 kYesCell = 1000115, kNoCell = 1000116;
constexpr u32 kOriginCentre = 0x4412, kOriginPreviewCentre = 0x4012, kOriginValues = 0x4000, kOriginRight = 0x4020;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

// Texts are looked up only once a message file is loaded.
bool messagesLoaded() { return DGSMsdList()->numObjects > 0; }

void drawCentredMessage(u32 message)
{
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginPreviewCentre);
    mssDrawShadowMessage(kPreviewWidth / 2, kPreviewHeight / 2, message, 0, nullptr);
}
}  // namespace

void mssBuildSlotList(bool enabled)
{
    CTouchWidgetMng& w = widgets();
    w.createWidget(kSlotWidgetList, kListX, 0, kListWidth, kListHeight, kFramePlane, 0, kFlagsFrame);
    for (u32 k = 0; k < kSlotRows; ++k) {
        // Rows 0 to 2 take messages 50800 to 50802; row 3 is not a player slot and takes the
        // return text.
        const s32 label = static_cast<s32>(k < kSlotCount ? kMsgSlotName + k : kMsgReturnRow);
        w.createWidget(kSlotWidgetRow + static_cast<s32>(k), kRowX, kRowTop + kRowHeight * static_cast<s32>(k),
                       kRowWidth, kRowHeight, kFramePlane, label, enabled ? kFlagsRow : kFlagsRowGreyed);
    }
    w.setItemCount(0, static_cast<s32>(kSlotRows));
}

void mssPointAtRow(u32 row)
{
    CTouchWidgetMng& w = widgets();
    // Row 2 is widget 0x10002. The highlight below works on the same id range, so the row ids have
    // to stay consecutive.
    const u32 id = static_cast<u32>(kSlotWidgetRow) + row;
    w.setCursor(kSlotWidgetCursor, id, 3, 0);
    w.highlightInRange(kSlotWidgetRow, static_cast<s32>(kSlotRows), id);
}

void mssMarkRow(u32 row)
{
    // Only the cursor changes form here; the highlight set by mssPointAtRow is left as it is.
    widgets().setCursor(kSlotWidgetCursor, static_cast<u32>(kSlotWidgetRow) + row, 3, kFlagsMarker);
}

void mssShowConfirmBox(u32 message, bool buttons, u32 plane, s32 cursor)
{
    CTouchWidgetMng& w = widgets();
    // Reaches from -256 to 768 both ways on plane 1, between the box on plane 0 and the list and
    // preview on plane 3.
    w.createWidget(kSlotWidgetBlocker, -256, -256, 1024, 1024, 1, 0, kFlagsBlocker);
    w.createWidget(kSlotWidgetBox, 60, 80, 360, 160, 0, 0, kFlagsFrame);
    mssSelectTextPlane(plane, kTextColourNormal, kOriginCentre);
    // The same rectangle as the box, so the text of an earlier question does not remain under the
    // new one.
    mssClearTextArea(60, 80, 360, 160);
    // With buttons the text moves up to leave room for them at y 176; without, it sits at the
    // box's middle, 80 + 160 / 2 = 160.
    mssDrawShadowMessage(240, buttons ? 128 : 160, message, 0, nullptr);
    if (buttons) {
        w.createWidget(kSlotWidgetYes, 100, 176, 120, 36, 0, kYesCell, kFlagsButton);
        w.createWidget(kSlotWidgetNo, 260, 176, 120, 36, 0, kNoCell, kFlagsButton);
        w.setCursor(static_cast<u32>(cursor), kSlotWidgetNo, 0, 0);
    } else {
        // Removes what an earlier call with buttons left behind, its cursor included, so a
        // question can turn into a result message in the same box.
        w.deleteWidget(kSlotWidgetYes, 1);
        w.deleteWidget(kSlotWidgetNo, 1);
        w.deleteWidget(cursor, 1);
    }
}

void mssSetSlotNameWord(u32 row)
{
    if (row < kSlotCount) {
        // A message file that is not loaded and a text that is not found both end as an empty
        // word, so the word never keeps the name of a previous row.
        const char16_t* name = messagesLoaded() ? DGSGetText(kMsgSlotName + row, 0, DGSMsdAll()) : nullptr;
        DGSSetWord(kSlotWordName, name ? name : u"");
        std::printf("mess_no:%d\n", static_cast<int>(kMsgSlotName + row));
    } else {
        DGSSetWord(kSlotWordName, u"");
    }
}

void mssClearSlotPreview()
{
    CTouchWidgetMng& w = widgets();
    // Six ids from 0x20000: the five member rows and the footer at 0x20005. The footer id has to
    // follow the last member row for this one call to cover it.
    w.deleteWidget(kSlotWidgetPreviewRow, 6);
    w.deleteWidget(kSlotWidgetPreview, 1);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    mssClearTextArea(0, 0, kPreviewWidth, kPreviewHeight);
    mssShowSpritePool(false);
    if (MSSPartyStatusMainPlane::exists()) MSSPartyStatusMainPlane::instance().close();
}

void mssShowSlotPreview(u32 row, const SlotSummary& s, u8 status)
{
    mssClearSlotPreview();
    CTouchWidgetMng& w = widgets();
    w.createWidget(kSlotWidgetPreview, 0, 0, kPreviewWidth, kPreviewHeight, kFramePlane, 0, kFlagsFrame);
    // Tested before the summary is looked at, because the fourth row shows a fixed text and uses
    // neither s nor status.
    if (row >= kSlotCount) {
        drawCentredMessage(kMsgReturnPreview);
        return;
    }
    // The magic check works on raw bytes, so the parsed header is written back to its stored form
    // first.
    u8 headerBytes[ds::SaveHeader::kSize] = {};
    s.header.ToBytes(headerBytes);
    // Broken is tested before empty: a slot with a bad header and no members is reported as
    // broken, not as empty.
    if (!gpCheckBlockMagic(headerBytes) || status == SLOT_INVALID_HEADER) {
        drawCentredMessage(kMsgSlotBroken);
        return;
    }
    if (!s.hasParty() || status == SLOT_NO_DATA) {
        drawCentredMessage(kMsgSlotEmpty);
        return;
    }
    sys2d::Sprite3d* pool = mssSpritePool();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 k = 0; k < SlotSummary::kMemberCount; ++k) {
        const s32 y = kMemberRowTop + kMemberRowStep * static_cast<s32>(k);
        // The row frame is made for absent members too, so the preview keeps five rows and only
        // their contents are skipped.
        w.createWidget(kSlotWidgetPreviewRow + static_cast<s32>(k), kMemberRowX, y, kMemberRowWidth, kMemberRowStep,
                       kFramePlane, 0, kFlagsMemberRow);
        const SlotMemberSummary& m = s.members[k];
        if (!m.present) continue;
        // Shown upright (the status sheet and the equipment panel flip the same sprite),
        // behind the frames.
        if (pool && m.characterId < kMssPoolSprites) {
            // The x position alternates with the row: formation 0 puts members 0, 2 and 4 at 6 and
            // members 1 and 3 at 14, and formation 1 swaps them. The sprite is chosen by character
            // id, not by row.
            mssShowPoolSprite(6 + 8 * static_cast<s32>((s.formation + k) & 1), y + 4, m.characterId);
            mssSetPoolSpriteBgPriority(m.characterId, 3);
        }
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
        const pl::Player* p = party.getPlayer(m.characterId);
        // The name comes from the running party, not from the summary, while level, HP and MP are
        // the saved ones.
        mssDrawNameLevel(58, y + 8, p ? p->getName() : nullptr, static_cast<s32>(m.level));
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginValues);
        mssDrawHpMp(162, y + 8, m.hp, m.hpMax, m.mp, m.mpMax, kTextColourNormal);
    }
    w.createWidget(kSlotWidgetPreviewFooter, kMemberRowX, kFooterY, kMemberRowWidth, kFooterHeight, kFramePlane, 0,
                   kFlagsMemberRow);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    if (s.location != 0 && messagesLoaded()) {
        DGSMsd* set = DGSMsdAll();
        // The lookup keeps an id that the messages do not hold from being drawn; the place is then
        // left blank.
        if (DGSFindMessageElement(s.location, &set)) mssDrawShadowMessage(22, 246, s.location, 0, nullptr);
    }
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginRight);
    // Minutes are padded to two digits: 5 hours and 7 minutes read "5 : 07".
    mssDrawShadowTextFormat(146, 266, "%d : %02d", s.hours, s.minutes);
    mssDrawShadowTextFormat(250, 266, "%d", static_cast<int>(s.money));
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    mssDrawShadowMessage(250, 266, kMsgCurrency, 0, nullptr);
    // Marks stand 12 apart: a completion of 3 draws them at x 22, 34 and 46, and 0 draws none.
    for (u32 k = 0; k < s.completion; ++k) mssDrawShadowMessage(22 + 12 * static_cast<s32>(k), 266, kMsgCompletionMark, 0, nullptr);
}

void mssSlotListNavigate(CTouchWidgetMng* mng, void* arg)
{
    mng->navigateList(ds::kPadLeft | ds::kPadRight, arg != nullptr, 0);
    // Without UP or DOWN in the pad's repeat state decidedId stays untouched, so the hook selects
    // nothing by itself while the cursor rests.
    if (!(ds::CPad::instance().getRepeat() & (ds::kPadUp | ds::kPadDown))) return;
    const u32 cursor = mng->getActiveCursor();
    // Cursor ids count from 1 and cursorTarget from 0, so cursor 1 reads cursorTarget[0]; ids
    // outside 1 to 6 select nothing.
    if (cursor >= 1 && cursor <= 6) mng->decidedId = mng->cursorTarget[cursor - 1];
}

void SlotJinglePlayer::load()
{
    // A second load would record a heap level that already includes the archive, and release would
    // then fail to give it back.
    if (m_loaded) return;
    // Has to be read before the archive is loaded, since release returns the heap to this level.
    m_heapLevel = ds::snd::dssndGetHeapLevelSe();
    ds::snd::dssndLoadSe(kSlotJingleArchive, 0);
    m_loaded = true;
    m_last = -1;
}

void SlotJinglePlayer::play(u32 index)
{
    // Reset by load but not by release, so last() still answers after the archive is gone.
    m_last = static_cast<s32>(index);
    ds::snd::dssndPlaySE(&m_handle, kSlotJingleArchive, index, kJingleVolume);
}

void SlotJinglePlayer::release()
{
    if (!m_loaded) return;
    // The sound is stopped before the heap is popped, so it does not play on from memory that has
    // been given back.
    ds::snd::dssndStopNowSe(&m_handle);
    ds::snd::dssndPopHeapSeTo(m_heapLevel);
    m_loaded = false;
}

s32 mssFindNewestSlot(const SlotSummary* summaries, const bool* valid, u32 count, u8 currentSlot)
{
    // Any number below 255 is returned as it is, without a look at valid or count.
    if (currentSlot < 255) return currentSlot;
    s32 newest = -1;
    for (u32 i = 0; i < count; ++i) {
        if (!valid[i]) continue;
        // Only a strictly later date replaces the pick: with days 3, 5 and 5 in slots 0 to 2, slot
        // 1 wins and slot 2 does not displace it.
        if (newest < 0 || summaries[newest].header.date.IsBefore(summaries[i].header.date)) newest = static_cast<s32>(i);
    }
    return newest;
}

}  // namespace world
