/*
 * Runs the save-slot screen as a phase machine that mssUpdate steps once per frame. mssInitialize
 * reads the slot images into m_images for the choosing mode, or goes straight to kLoading for a
 * resume. From there input picks a row, stepLoad drives the GameParameterWatcher until it stops,
 * and finishLoad either applies the data or reports the failure. The phases share m_counter for
 * timed messages and m_selectedRow as the slot to load. Setting result ends the page: the bottom
 * of mssUpdate sees it and finishes the menu.
 */
#include "user/world/state/user/menu/page/load/mss_load.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/backup/flow/card_utility.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/backup/flow/game_parameter_watcher.h"
#include "user/backup/flow/loaded_game.h"
#include "user/framework/sound/sound_context.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/page/load/mss_load";
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kLoadedSeArchive = 1;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
}  // namespace

// Judges each image on its own and leaves the choice between the usable ones to mssFindNewestSlot.
// images must hold count blocks of gp::kBlockSize laid end to end.
s32 MSSLoad::findNewestLoadSlot(const u8* images, u32 count, u8 currentSlot)
{
    SlotSummary summaries[kSlotCount];
    bool valid[kSlotCount] = {};
    // The two local arrays have kSlotCount places, so a larger count is cut down before the loop.
    if (count > kSlotCount) count = kSlotCount;
    for (u32 i = 0; i < count; ++i) {
        const u8* block = images + i * gp::kBlockSize;
        summaries[i] = SlotSummary::FromBytes(block);
        // A good header alone is not enough: a block whose summary has no party is left out too.
        valid[i] = gpCheckSaveHeader(block) && summaries[i].hasParty();
    }
    const s32 newest = mssFindNewestSlot(summaries, valid, count, currentSlot);
    // As currentSlot is a u8, this trace is printed for the value 255 alone.
    if (currentSlot >= 255) {
        if (newest >= 0)
            std::printf("\n有効データ:%d\n", static_cast<int>(newest));
        else
            std::printf("\n有効データなし\n");
    }
    return newest;
}

SlotSummary MSSLoad::summary(u32 slot) const
{
    // In resume mode m_images is never allocated, so that mode gets the cleared summary for every
    // slot.
    if (!m_images || slot >= kSlotCount) {
        SlotSummary blank;
        blank.clear();
        return blank;
    }
    return SlotSummary::FromBytes(image(slot));
}

// Applies the same two tests as findNewestLoadSlot, so a slot that can be preselected as the
// newest can also be loaded.
bool MSSLoad::imageLoadable(u32 slot) const
{
    return m_images && slot < kSlotCount && gpCheckSaveHeader(image(slot)) && summary(slot).hasParty();
}

void MSSLoad::mssInitialize()
{
    result = kResultNone;
    m_handedOver = 0;
    m_loadStarted = 0;
    m_counter = 0;
    // A resume draws nothing and takes neither images nor camera; the first mssUpdate already
    // starts the load of the suspend slot.
    if (loadMode == kModeResume) {
        m_selectedRow = kSuspendSlot;
        m_phase = kLoading;
        return;
    }
    // The nothrow form returns null on failure, which lets the page stop with its own message
    // instead of an exception.
    m_images.reset(new (std::nothrow) u8[kSlotCount * gp::kBlockSize]);
    if (!m_images) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.");
    std::memset(m_images.get(), 0, kSlotCount * gp::kBlockSize);
    // A failed read may have filled part of its block, so the block is zeroed again and the slot
    // does not show half a save.
    for (u32 i = 0; i < kSlotCount; ++i)
        if (!mssReadSlotBytes(static_cast<u8>(i), m_images.get() + i * gp::kBlockSize, gp::kBlockSize))
            std::memset(m_images.get() + i * gp::kBlockSize, 0, gp::kBlockSize);
    const s32 newest = findNewestLoadSlot(m_images.get(), kSlotCount, gpGetCurrentSlot());
    // With no usable save (-1), or a slot beyond the listed rows, the cursor starts on row 0.
    m_selectedRow = newest >= 0 && newest < static_cast<s32>(kSlotRows) ? static_cast<u32>(newest) : 0;
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    widgets().clear();
    mssTakeFieldCamera(getMenu(), 1);
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(nullptr, nullptr);
    plane.reset();
    plane.close();
    getMenu()->setPageBgVisible(true);
    m_phase = kBuild;
}

void MSSLoad::mssTerminate()
{
    mssClearTextPlane(kPlaneBottom);
    mssClearTextPlane(kPlaneTop);
    widgets().clear();
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    // The resume took no camera.
    if (loadMode != kModeResume) mssGiveBackFieldCamera(getMenu(), false);
    // A resume never set this plane up, so its existence is checked before it is closed and
    // released.
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    if (MenuPageHost* host = getMenu()) host->setPageBgVisible(false);
    m_images.reset();
}

void MSSLoad::showPreview()
{
    const u32 row = m_selectedRow;
    const SlotSummary s = summary(row);
    // A row that stands for no slot still gets a preview call, with a cleared summary and status
    // 0.
    mssShowSlotPreview(row, s, row < kSlotCount ? cuGetSlotStatus(static_cast<u8>(row)) : 0);
}

void MSSLoad::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Cleared every frame and set again only while choosing, so the pad cannot move over the rows
    // behind a confirm box or during a load.
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kBuild:
        mssClearTextPlane(kPlaneTop);
        mssClearTextPlane(kPlaneBottom);
        w.clear();
        mssBuildSlotList(true);
        mssPointAtRow(m_selectedRow);
        showPreview();
        m_phase = kChoose;
        break;
    case kChoose:
        input(id);
        // The pad moves the cursor over the rows while they are being chosen.
        if (m_phase == kChoose) {
            w.navigator = &mssSlotListNavigate;
            w.navigatorArg = nullptr;
        }
        break;
    case kAsk:
        if (id == kSlotWidgetCancel || id == kSlotWidgetNo) {
            // Going through kBuild clears the confirm box and draws the list afresh, with the
            // selected row kept.
            m_phase = kBuild;
            menuPlaySE(kMenuSeArchive, kSlotSeBack);
        } else if (id == kSlotWidgetYes) {
            m_phase = kLoading;
            m_loadStarted = 0;
        }
        break;
    case kLoading:
        stepLoad();
        break;
    case kReport:
        // finishLoad zeroed the counter, so this holds on update number kSlotMessageFrames after
        // the message appeared.
        if (++m_counter > kSlotMessageFrames - 1) {
            // The flag is read after finishLoad applied the loaded data. When it is off, the music
            // is faded as well, over 14 frames.
            if (!evt::FlagManager::isOn(kFlagBank, kFlagCompleted)) {
                DGSFadeOut(true, true, false);
                ds::snd::dssndStopBgm(&sys::gmSoundContext().bgm[0], kBgmFadeFrames);
            } else {
                DGSFadeOut(true, true, true);
            }
            m_phase = kFadeOut;
        }
        break;
    case kFadeOut:
        if (bothFadedOut()) result = kResultLoaded;
        break;
    case kFailed:
        if (++m_counter > kSlotMessageFrames - 1) {
            // A resume has no list to go back to, so its failure ends the page with the title
            // result.
            if (loadMode == kModeResume)
                result = kResultTitle;
            else
                m_phase = kBuild;
        }
        break;
    default:
        break;
    }
    if (result == kResultTitle) {
        getMenu()->finishMenu();
    } else if (result == kResultLoaded) {
        // The result stays set, so m_handedOver keeps the handler from running twice if the page
        // is updated again before it is closed.
        if (!m_handedOver) {
            m_handedOver = 1;
            if (LoadedGameHandler handler = mssLoadedGameHandler()) handler();
        }
        getMenu()->finishMenu();
    }
}

// Rows work in two steps: activating an unselected row only selects and previews it, and
// activating it again acts on it. The return row follows the same rule, while the cancel widget
// leaves at once.
void MSSLoad::input(s32 id)
{
    const bool rowId = id >= kSlotWidgetRow && id < kSlotWidgetRow + static_cast<s32>(kSlotRows);
    const u32 row = rowId ? static_cast<u32>(id - kSlotWidgetRow) : 0;
    if (id == kSlotWidgetCancel || (rowId && row == kSlotRowReturn && row == m_selectedRow)) {
        result = kResultTitle;
        menuPlaySE(kMenuSeArchive, kSlotSeBack);
        return;
    }
    if (!rowId) return;
    if (row != m_selectedRow) {
        m_selectedRow = row;
        mssPointAtRow(row);
        showPreview();
        menuPlaySE(kMenuSeArchive, kSlotSeCursor);
        return;
    }
    // An empty or invalid slot can be selected and previewed, but it is refused here before the
    // question is asked.
    if (!imageLoadable(row)) {
        menuPlaySE(kMenuSeArchive, kSlotSeRefuse);
        return;
    }
    mssBuildSlotList(false);
    mssMarkRow(row);
    mssSetSlotNameWord(row);
    mssShowConfirmBox(kMsgLoadHere, true, kPlaneBottom, kSlotWidgetCursor);
    m_phase = kAsk;
    menuPlaySE(kMenuSeArchive, kSlotSeConfirm);
}

// One step of the load per frame. In mode 2 the suspend slot must hold a sound save first.
void MSSLoad::stepLoad()
{
    // m_loadStarted separates the first call, which checks and starts, from the later ones, which
    // only tick. The suspend check depends on the row, not on loadMode.
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    if (!m_loadStarted) {
        if (m_selectedRow == kSuspendSlot && !cuCheckSuspendData()) {
            finishLoad(false);
            return;
        }
        watcher.reset();
        watcher.startLoad(static_cast<u8>(m_selectedRow));
        m_loadStarted = 1;
    }
    watcher.tick();
    // True means the watcher is still working; the load goes on in the next frame.
    if (watcher.update()) return;
    // Cleared so that another attempt after a failure starts the watcher again.
    m_loadStarted = 0;
    finishLoad(watcher.lastError() == 0);
}

// Shared end of both modes. Only a successful load gets past the first branch and reaches the
// apply calls.
void MSSLoad::finishLoad(bool ok)
{
    m_counter = 0;
    if (!ok) {
        // The game block was never touched: the watcher only moves a sound slot into it.
        mssShowConfirmBox(kMsgLoadFailed, false, kPlaneBottom, kSlotWidgetCursor);
        menuPlaySE(kMenuSeArchive, kSlotSeRefuse);
        m_phase = kFailed;
        return;
    }
    gpApplyLoadedData();
    CommonRomSaveData::apply();
    // Drops the map jumps recorded by the game played before the load.
    MapJumpHistory::instance().reset();
    // Choosing shows a message and plays a jingle, then fades from kReport; a resume skips both
    // and fades at once.
    if (loadMode == kModeChoose) {
        mssShowConfirmBox(kMsgLoaded, false, kPlaneBottom, kSlotWidgetCursor);
        menuPlaySE(kLoadedSeArchive, kJingleLoaded);
        m_phase = kReport;
    } else {
        DGSFadeOut(true, true, true);
        m_phase = kFadeOut;
    }
}

}  // namespace world
