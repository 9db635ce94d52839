/*
 * Runs the suspend dialogue as a small state machine stepped once per frame: ask, choose, save,
 * wait for a tap, fade out and leave for the title. The save itself is spread over frames by
 * GameParameterWatcher, and stepSave decides from its result whether the page goes on to leave or
 * returns to the root page.
 */
#include "user/world/state/user/menu/page/suspend/mss_suspend.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/framework/sound/sound_context.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/object/map_object.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace world {

namespace {
constexpr u32 kPlaneTop = 0;
CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
// Both fade records must be done, or one screen would still be visible when the field ends.
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

void MSSSuspend::mssInitialize()
{
    m_jingle.load();
    m_phase = kAsk;
    m_saveStarted = 0;
}

void MSSSuspend::mssTerminate() { m_jingle.release(); }

bool MSSSuspend::tapOrConfirm() const
{
    // Either a fresh touch on an enabled panel or a newly pressed decide key counts; a key still
    // held from the question does not.
    const ds::CTouchPanel& panel = ds::CTouchPanel::instance();
    const bool tap = panel.isEnabled() && (panel.m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) != 0;
    return tap || (ds::CPad::instance().getTrigger() & widgets().decideKeyMask) != 0;
}

void MSSSuspend::mssUpdate()
{
    const s32 id = widgets().decidedId;
    switch (m_phase) {
    case kAsk:
        mssShowConfirmBox(kMsgSuspendAsk, true, kPlaneTop, kSlotWidgetCursor);
        m_phase = kChoose;
        break;
    case kChoose:
        if (id == kSlotWidgetCancel || id == kSlotWidgetNo) {
            getMenu()->changeSubState(getMenu()->getPage(MenuPageHost::kPageRoot));
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
        } else if (id == kSlotWidgetYes) {
            // Only the phase changes here; the save starts in stepSave on the next frame.
            m_phase = kSaving;
            m_saveStarted = 0;
        }
        break;
    case kSaving:
        stepSave();
        break;
    case kWaitTap:
    case kFailed:
        if (tapOrConfirm()) {
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
            mssClearTextPlane(kPlaneTop);
            widgets().clear();
            // Success and failure share the wait for a tap, but a failed save goes back to the
            // root page with no fade.
            if (m_phase == kFailed) {
                getMenu()->changeSubState(getMenu()->getPage(MenuPageHost::kPageRoot));
                break;
            }
            DGSFadeOut(true, true, false);
            m_phase = kLeave;
        }
        break;
    case kLeave:
        if (bothFadedOut()) {
            getMenu()->finishMenu();
            for (ds::snd::BgmHandle& bgm : sys::gmSoundContext().bgm) ds::snd::dssndStopBgm(&bgm, kBgmFadeFrames);
            WorldStateContext* context = getContext();
            if (context && context->scheduler) {
                // The pending "world move" is taken off before "goto_title" is added, so the two
                // do not both stand in the schedule.
                context->scheduler->wssRemoveSchedule("world move");
                context->scheduler->wssAddSchedule("goto_title");
            }
        }
        break;
    default:
        break;
    }
    // Map objects are updated in each phase, also while the save runs.
    object::updateAllMapObjects();
}

// One step of the save per frame (see the save page).
void MSSSuspend::stepSave()
{
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    if (!m_saveStarted) {
        watcher.reset();
        // The field state is stored before the save starts, so that the slot receives the present
        // state.
        getMenu()->storeFieldState();
        watcher.startSave(kSuspendSlot);
        m_saveStarted = 1;
    }
    watcher.tick();
    // A true result means the save is still running, and the phase stays for the next frame.
    if (watcher.update()) return;
    m_saveStarted = 0;
    // Success needs both sources free of errors, the watcher and the card.
    const bool ok = watcher.lastError() == 0 && !ds::CCard::instance().IsError();
    mssShowConfirmBox(ok ? kMsgSuspended : kMsgSaveFailed, false, kPlaneTop, kSlotWidgetCursor);
    if (ok) {
        m_jingle.play(kJingleSuspended);
        m_phase = kWaitTap;
    } else {
        menuPlaySE(kMenuSeArchive, kSlotSeRefuse);
        m_phase = kFailed;
    }
}

}  // namespace world
