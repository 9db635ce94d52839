/*
 * Runs the music player page: it lists the tracks whose flags are on, draws the list and four
 * buttons, and turns touch and pad input into playback commands. attach() gives the sound memory
 * over to music and releaseResources() restores the normal split. enter() collects the tracks and
 * creates the playback object that update() and input() rely on. The widgets are built on the
 * first update(), and from then on a frame steps the playback and reads the input until leaving
 * begins.
 */
#include "user/part/main/wayfowlmenu/music/mp_sub_state.h"

#include <vector>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/flags/music_player_table.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/part/main/wayfowlmenu/music/mp_options.h"
#include "user/part/main/wayfowlmenu/wayfowl_base_part.h"
#include "user/framework/part/part_api.h"

namespace music {

namespace {

constexpr const char* kSrc = "user/part/main/wayfowlmenu/music/music_player_sub_state";
constexpr const char* kBgmArchive = "/SOUND/BGM/sound_data.sdat";
constexpr const char* kSeArchive = "/SOUND/SE/sound_data.sdat";
constexpr u32 kMainPlanes = 0xD;  // BG0, BG2 and BG3
constexpr s32 kButtonWidth = 238, kButtonHeight = 34, kButtonX = 2, kButtonY = 214;
constexpr u16 kDirectionBits = 0x00F0;

}  // namespace

MPSoundMemory mpSoundMemory()
{
    // The block the game gave its sound heaps. Without one (a program that did not start
    // the sound through the game), a block of our own that stays for the rest of the
    // program, since the heaps are placed in it again after the player.
    if (void* region = ds::snd::dssndMemoryRegion(); region && ds::snd::dssndMemoryRegionSize() >= ds::snd::kSoundMemorySize)
        return {static_cast<u8*>(region), kBgmArchive, kSeArchive};
    // Static, so the allocation happens once and later calls get the same block.
    static void* block = OS_Alloc(ds::snd::kSoundMemorySize);
    if (!block) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
    return {static_cast<u8*>(block), kBgmArchive, kSeArchive};
}

// Cuts the sound at once, without a fade, before the port and its handle go away.
MPSubState::~MPSubState() { port_.stopNow(); }

void MPSubState::attach()
{
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    messages_ = DGSMsdLoad(kMusicMessageFile);
    mpSoundForMusic(mpSoundMemory());
    bwSystemInitialize(1, static_cast<u8>(menuWindowColour()), &menuGetResources()->common);
}

void MPSubState::releaseResources()
{
    // Puts the effect heap back, which attach() had given up for music; without this the menus
    // would have no effect sounds.
    mpSoundNormal(mpSoundMemory());
    if (messages_) DGSMsdRelease(messages_);
    messages_ = nullptr;
    bwSystemTerminate();
}

void MPSubState::enter()
{
    leaving_ = 0;
    built_ = 0;
    selection_ = 0;
    std::vector<MPTrack> tracks;
    trackCount_ = 0;
    const u32 records = sfGetMusicPlayerCount();
    for (u32 i = 0; i < records; ++i) {
        MusicPlayerRecord r;
        // A record that cannot be read is fatal, while a track whose flag is invalid or off is
        // just left out of the list.
        if (!sfGetMusicPlayerRecord(i, &r)) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Data is NULL : %x\n", i);
        if (!evt::FlagManager::isValid(0, r.flagIndex) || !evt::FlagManager::isOn(0, r.flagIndex)) continue;
        // Checked before the write below, so titles_ does not take more than kMaxTracks entries.
        if (trackCount_ >= MPPlayback::kMaxTracks) OS_PanicHalt(kSrc, __LINE__, "vector size over.");
        // titles_ and tracks grow together, so a list row is also the index that choose() expects.
        // With records 0 and 2 unlocked, record 2 becomes row 1.
        titles_[trackCount_++] = r.titleMessage;
        tracks.push_back({static_cast<s32>(r.musicId), r.seconds});
    }
    // The constructor also resets the player, so the page starts idle with the saved options.
    playback_ = std::make_unique<MPPlayback>(&player_, std::move(tracks), mpLoadOptions());

    host->setCameraView(0);
    host->camera.setPositionXYZ(0, 19 * 4096, 49 * 4096);
    // Fixed point with 12 fraction bits: 4096 is 1.0, and 0x7333 is about 7.2.
    host->camera.setTargetXYZ(0, 0x7333, -15 * 4096);
    host->camera.apply();
    GX_SetMainVisiblePlanes(kMainPlanes);
    Main2dSetBg0Priority(1);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(3);
    Main2dSetBg3Priority(0);
    host->setWallpaperVisible(true);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.createWidget(7, 0, 0, 480, 24, 3, static_cast<s32>(kTitleMessage), kTwTitle);
    w.createWidget(9, 0, 24, 480, 188, 3, 0, kTwFrame);
    w.createWidget(10, 0, 212, 480, 72, 3, 0, kTwFrame);
}

void MPSubState::createButton(s32 k)
{
    u32 label = kPlayLabel;
    if (k == 1) label = kStopLabel;
    // The labels for repeat off and on are neighbours, so the flag is added to the first.
    if (k == 2) label = kRepeatLabel + (playback_->repeat() ? 1 : 0);
    if (k == 3) label = playback_->playMode() == MPPlayback::kOne ? kOneLabel : kAllLabel;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 id = kButtonIdBase + k;
    // An existing button is removed first, so calling this again after an option changes swaps its
    // label.
    if (w.findWidget(id)) w.deleteWidget(id, 1);
    // Two columns by two rows: button 3 lands at x = 238 + 2 = 240 and y = 34 + 214 = 248.
    w.createWidget(id, (k % 2) * kButtonWidth + kButtonX, (k / 2) * kButtonHeight + kButtonY, kButtonWidth, kButtonHeight, 0,
                   static_cast<s32>(label), kTwItemFrame);
}

void MPSubState::moveCursor(s32 index)
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const u32 item = static_cast<u32>(kItemIdBase + index);
    w.setCursor(1, item, 0, 0);
    w.highlightInRange(kItemIdBase, kItemIdBase, item);
}

void MPSubState::build()
{
    // Set first, so update() builds the page once per enter().
    built_ = 1;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (u32 i = 0; i < trackCount_; ++i) {
        const s32 row = static_cast<s32>(i);
        w.createWidget(kItemIdBase + row, kItemX, kItemY + kItemHeight * row, kItemWidth, kItemHeight, 0, 0,
                       kTwItemFrame | kTwListMember);
        // The title uses the same row height as its frame; change both together or the text drifts
        // off its row.
        part::wfDrawMessage(kTitleTextX, kTitleTextY + kItemHeight * row, kItemTextOrigin, titles_[i], nullptr);
    }
    // The last value is the height of the whole list, so it grows with the number of unlocked
    // tracks.
    w.setList(kListY, kListHeight, kItemHeight * static_cast<s32>(trackCount_));
    w.createWidget(15, 458, 26, 20, 184, 0, 0, kTwScrollBar);
    moveCursor(selection_);
    for (s32 k = 0; k < 4; ++k) createButton(k);
}

void MPSubState::navigate(CTouchWidgetMng* mng, void* arg)
{
    auto* page = static_cast<MPSubState*>(arg);
    if (!(ds::CPad::instance().getRepeat() & kDirectionBits)) return;
    const s32 before = mng->getFocusedId();
    mng->navigateList(0, false, 0);
    const s32 after = mng->getFocusedId();
    // Selection follows the focus only when it really moved, so pushing against the end of the
    // list changes nothing.
    if (after != before) page->selection_ = after - kItemIdBase;
}

void MPSubState::input()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 d = w.decidedId;
    const u16 t = ds::CPad::instance().getTrigger();
    w.navigator = &MPSubState::navigate;
    // The page passes itself along because navigate() is static and must reach selection_.
    w.navigatorArg = this;
    if (d >= kItemIdBase && d < kItemIdBase + static_cast<s32>(trackCount_)) {
        // Deciding on another row only moves the cursor there; deciding on the row already
        // selected plays it.
        if (d - kItemIdBase != selection_) {
            selection_ = d - kItemIdBase;
            moveCursor(selection_);
        } else {
            playback_->choose(static_cast<u32>(selection_));
        }
    } else if (d == kCancelId) {
        // From the next frame update() skips input and playback and just waits for the fade.
        leaving_ = 2;
        DGSFadeOut(true, true, false);
        mpSaveOptions(playback_->options());
    } else if (d == kPlayId) {
        // With no unlocked tracks choose() would panic, since index 0 is already out of range.
        if (trackCount_ > 0) playback_->choose(static_cast<u32>(selection_));
    } else if (d == kStopId || (t & kPadX)) {
        playback_->stopPressed();
    } else if (d == kModeId || (t & kPadR)) {
        playback_->togglePlayMode();
        // The button is made anew to show the new mode; the repeat button below is handled the
        // same way.
        createButton(3);
    } else if (d == kRepeatId || (t & kPadL)) {
        playback_->toggleRepeat();
        createButton(2);
    }
}

void MPSubState::update()
{
    if (!built_) build();
    if (leaving_) {
        // The part change waits until both screens are dark, so the switch is not seen.
        if (part::wfBothFadedOut()) {
            // The widget manager outlives this page, so its hook into the page must be cleared
            // before leaving.
            CTouchWidgetMng::instance().navigator = nullptr;
            gmRequestPart(gmGetPreviousPartId());
            host->left = 1;
        }
        return;
    }
    // Read before the step, because step() moves on from kStartRequested within the same call.
    const bool startRequested = playback_->playback() == MPPlayback::kStartRequested;
    playback_->step();
    if (startRequested) layout::Layout::instance().setVisible(true);
    input();
}

// Returns a heap level if the player pushed one; the sound itself is cut in the destructor.
void MPSubState::leave() { player_.release(); }

}  // namespace music
