/*
 * Runs the save page as a state machine that mssUpdate advances by one phase a frame. Choosing a
 * row leads through one or two yes/no questions to a save or to the title, and refusing any
 * question goes back to kBuild, which redraws the list. The save itself is spread over frames by
 * stepSave, and finishSave then records the outcome that kReport reads when its message has run
 * its time. The completed-game flag changes the flow: it blocks cancelling, and it sends a
 * successful save on to the title instead of the list.
 */
#include "user/world/state/user/menu/page/save/mss_save.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/card/ds_card.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/framework/part/part_api.h"
#include "user/framework/sound/sound_context.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace world {

namespace {
constexpr s32 kTitlePart = 3;
constexpr u32 kBgmFadeFrames = 15;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

// Both ways to the title wait on this before calling finishMenu, so the menu is not ended while
// either fade is still running.
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
bool gameCompleted() { return evt::FlagManager::isOn(MSSSave::kFlagBank, MSSSave::kFlagCompleted); }
}  // namespace

void MSSSave::mssInitialize()
{
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    widgets().clear();
    // Taken here and given back in mssTerminate; the two calls must stay paired.
    mssTakeFieldCamera(getMenu(), 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(nullptr, nullptr);
    plane.reset();
    plane.close();
    CTouchWidgetMng& w = widgets();
    w.createWidget(kSlotWidgetList, 288, 0, 192, 164, 3, 0, 3);
    w.createWidget(kSlotWidgetPreview, 0, 0, 288, 284, 3, 0, 3);
    m_jingle.load();
    bool valid[kSlotCount] = {};
    // A slot competes for newest only if its header passes the magic check and it holds a party.
    // The check takes raw bytes, so the parsed header is written back to a buffer first.
    for (u32 i = 0; i < kSlotCount; ++i) {
        rereadSummary(i);
        u8 header[ds::SaveHeader::kSize] = {};
        m_summaries[i].header.ToBytes(header);
        valid[i] = gpCheckBlockMagic(header) && m_summaries[i].hasParty();
    }
    const s32 newest = mssFindNewestSlot(m_summaries, valid, kSlotCount, gpGetCurrentSlot());
    // A result outside the slots falls back to the first row: -1, for example, selects row 0.
    m_selectedRow = newest >= 0 && newest < static_cast<s32>(kSlotCount) ? static_cast<u32>(newest) : 0;
    m_phase = kBuild;
    m_counter = 0;
    m_saveStarted = 0;
    m_outcome = 0;
}

void MSSSave::mssTerminate()
{
    m_jingle.release();
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    widgets().clear();
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    mssGiveBackFieldCamera(getMenu(), false);
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    // Cleared only on the way out, because input and kReport still test the flag while the page
    // runs.
    if (gameCompleted()) evt::FlagManager::clear(kFlagBank, kFlagCompleted);
}

void MSSSave::rereadSummary(u32 slot) { mssReadSlotSummary(static_cast<u8>(slot), &m_summaries[slot]); }

// The phase passed as next is what gives the coming Yes or No its meaning; the box itself only
// yields a widget id.
void MSSSave::ask(u32 message, Phase next)
{
    mssShowConfirmBox(message, true, kPlaneBottom, kSlotWidgetSaveCursor);
    m_phase = next;
}

void MSSSave::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Dropped every frame and set again only in kChoose, so the pad cannot move over the rows
    // while a question or a message is up.
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kBuild:
        mssClearTextPlane(kPlaneTop);
        mssClearTextPlane(kPlaneBottom);
        w.clear();
        mssBuildSlotList(true);
        mssPointAtRow(m_selectedRow);
        // A row at or past kSlotCount has no summary. Index 0 then keeps the array access in
        // range, and the status passed is 0.
        mssShowSlotPreview(m_selectedRow, m_summaries[m_selectedRow < kSlotCount ? m_selectedRow : 0],
                           m_selectedRow < kSlotCount ? cuGetSlotStatus(static_cast<u8>(m_selectedRow)) : 0);
        m_phase = kChoose;
        break;
    case kChoose:
        // This may open a question and change the phase, which is why the phase is tested again
        // before the navigator is installed.
        input(id);
        // The pad moves the cursor over the rows while they are being chosen.
        if (m_phase == kChoose) {
            w.navigator = &mssSlotListNavigate;
            w.navigatorArg = this;
        }
        break;
    case kAskSave:
        if (id == kSlotWidgetCancel || id == kSlotWidgetNo) {
            m_phase = kBuild;
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
        } else if (id == kSlotWidgetYes) {
            // A slot that already holds a party needs a second Yes; one without a party goes
            // straight to saving.
            if (m_summaries[m_selectedRow].hasParty()) {
                ask(kMsgOverwrite, kAskOverwrite);
                menuPlaySE(kMenuSeArchive, kSlotSeConfirm);
            } else {
                m_phase = kSaving;
                m_saveStarted = 0;
            }
        }
        break;
    case kAskOverwrite:
        if (id == kSlotWidgetCancel || id == kSlotWidgetNo) {
            m_phase = kBuild;
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
        } else if (id == kSlotWidgetYes) {
            m_phase = kSaving;
            m_saveStarted = 0;
        }
        break;
    case kAskReturn:
        if (id == kSlotWidgetCancel || id == kSlotWidgetNo) {
            m_phase = kBuild;
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
        } else if (id == kSlotWidgetYes) {
            DGSFadeOut(true, true, false);
            menuPlaySE(kMenuSeArchive, kSlotSeConfirm);
            m_phase = kLeaveToTitle;
        }
        break;
    case kSaving:
        stepSave();
        break;
    case kReport:
        // finishSave sets the counter to 0 and the increment comes first, so a kSlotMessageFrames
        // of N ends the message on the Nth frame here.
        if (++m_counter > kSlotMessageFrames - 1) {
            // Outcome 1 is a successful save. After a failure even a completed game returns to the
            // list, where the player can try again.
            if (gameCompleted() && m_outcome == 1) {
                DGSFadeOut(true, true, true);
                m_phase = kFadeToTitle;
            } else {
                m_phase = kBuild;
            }
        }
        break;
    case kFadeToTitle:
        if (bothFadedOut()) {
            getMenu()->finishMenu();
            gmRequestPart(kTitlePart);
        }
        break;
    case kLeaveToTitle:
        if (bothFadedOut()) {
            getMenu()->finishMenu();
            for (ds::snd::BgmHandle& bgm : sys::gmSoundContext().bgm) ds::snd::dssndStopBgm(&bgm, kBgmFadeFrames);
            // With no context or scheduler the schedules are left alone. Otherwise "world move" is
            // removed before "goto_title" is added.
            WorldStateContext* context = getContext();
            if (context && context->scheduler) {
                context->scheduler->wssRemoveSchedule("world move");
                context->scheduler->wssAddSchedule("goto_title");
            }
        }
        break;
    default:
        break;
    }
}

void MSSSave::input(s32 id)
{
    if (id == kSlotWidgetCancel) {
        // After a completed game cancel does nothing; the ways out are a successful save or the
        // return row.
        if (gameCompleted()) return;
        getMenu()->bridgeToRoot(this, 0, 0);
        menuPlaySE(kMenuSeArchive, kSlotSeBack);
        return;
    }
    // Ids outside the row range are dropped before the subtraction, since a smaller id would turn
    // into a huge unsigned row. An id of kSlotWidgetRow + 2 gives row 2.
    if (id < kSlotWidgetRow || id >= kSlotWidgetRow + static_cast<s32>(kSlotRows)) return;
    const u32 row = static_cast<u32>(id - kSlotWidgetRow);
    // The first decision on a row only selects and previews it; deciding the same row again opens
    // its question.
    if (row != m_selectedRow) {
        m_selectedRow = row;
        mssPointAtRow(row);
        mssShowSlotPreview(row, m_summaries[row < kSlotCount ? row : 0], row < kSlotCount ? cuGetSlotStatus(static_cast<u8>(row)) : 0);
        menuPlaySE(kMenuSeArchive, kSlotSeCursor);
        return;
    }
    mssBuildSlotList(false);
    mssMarkRow(row);
    menuPlaySE(kMenuSeArchive, kSlotSeConfirm);
    mssSetSlotNameWord(row);
    if (row == kSlotRowReturn)
        ask(kMsgReturnAsk, kAskReturn);
    else
        ask(kMsgSaveHere, kAskSave);
}

// One step of the save per frame, so that a watcher that never finishes cannot stop the game
// inside one frame.
void MSSSave::stepSave()
{
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    // Runs once per save. Repeating it on later frames would reset the watcher in mid-save. The
    // field state is stored before startSave so that it is in place when the save begins.
    if (!m_saveStarted) {
        watcher.reset();
        getMenu()->storeFieldState();
        watcher.startSave(static_cast<u8>(m_selectedRow));
        m_saveStarted = 1;
    }
    watcher.tick();
    // A true result means the watcher is still busy, so the phase stays kSaving and the next frame
    // ticks it again.
    if (watcher.update()) return;
    m_saveStarted = 0;
    // Success needs both the watcher and the card to be free of errors.
    finishSave(watcher.lastError() == 0 && !ds::CCard::instance().IsError());
}

void MSSSave::finishSave(bool ok)
{
    // Saving is reached only through the save questions, which input never opens for
    // kSlotRowReturn, so the row is used as a slot index without the test made in kBuild.
    const u32 row = m_selectedRow;
    if (ok) {
        // The block as written: its header carries the save's date.
        SlotSummary& s = m_summaries[row];
        s = SlotSummary::FromBytes(gpGetGameParameter()->bytes());
        u8 headerBytes[ds::SaveHeader::kSize] = {};
        s.header.ToBytes(headerBytes);
        // Only a header that fails the magic check is stamped; one that passes is kept as it is.
        if (!gpCheckBlockMagic(headerBytes)) gpStampSlotHeader(&s.header);
        // Must come before the preview below, which reads the status back.
        cuSetSlotStatus(static_cast<u8>(row), SLOT_VALID);
        m_outcome = 1;
    } else {
        // The slot keeps what it held: show that again.
        rereadSummary(row);
        m_outcome = 2;
    }
    mssShowSlotPreview(row, m_summaries[row], cuGetSlotStatus(static_cast<u8>(row)));
    mssShowConfirmBox(ok ? kMsgSaved : kMsgSaveFailed, false, kPlaneBottom, kSlotWidgetSaveCursor);
    m_counter = 0;
    if (ok)
        m_jingle.play(kJingleSaved);
    else
        menuPlaySE(kMenuSeArchive, kSlotSeRefuse);
    m_phase = kReport;
}

}  // namespace world
