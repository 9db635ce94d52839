/*
 * Shows queued notices one after another in the map-name banner's place. push fills a ring buffer,
 * onOpened takes the first notice, and update moves to the next when the countdown ends or closes
 * the window when none is left. setup must come first, as it empties the ring and supplies the
 * banner that open hides.
 */
#include "user/menu/reward_window.h"

#include "platform/base/panic.h"
#include "user/menu/map_name_window.h"
#include "user/menu/menu_sound.h"
#include "user/menu/window_text.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/message_window";
constexpr WindowTextStyle kRewardStyle{0, 1, 0, 1, 0x12};
constexpr u32 kRewardUnits = 128;
constexpr s32 kClearX = 4, kClearY = 4, kClearW = 472, kClearH = 24;
constexpr u32 kRewardColour = 8, kShadowColour = 2;
}  // namespace

void RewardWindow::empty() { read_ = write_ = 0; }

void RewardWindow::setup(MapNameWindow* banner)
{
    reset();
    empty();
    if (!banner) OS_PanicHalt(kSrc, __LINE__, "Failed assertion mnw");
    banner_ = banner;
}

bool RewardWindow::push(s32 id, s16 archive, s16 index)
{
    // One slot stays unused, because equal read and write positions mean an empty ring; a full one
    // would look the same. The caller gets false and the notice is not stored.
    if (queued() >= kRewardRing - 1) return false;
    ring_[write_] = {id, archive, index};
    write_ = (write_ + 1) % kRewardRing;
    return true;
}

void RewardWindow::open()
{
    // Both windows use the same centre and size, so the banner is removed at once, without its
    // closing steps.
    if (banner_) banner_->hide(true);
    BWContainWindow::open(&kBannerCentre, &kBannerSize, kBannerSteps, kBwcCentre);
}

void RewardWindow::showNext()
{
    // Set even when nothing is queued, so a window opened with an empty ring stays for displayTime
    // and then closes.
    countdown = displayTime;
    if (queued() == 0) return;
    const Notice n = ring_[read_];
    read_ = (read_ + 1) % kRewardRing;
    windowClearArea(0, kClearX, kClearY, kClearW, kClearH);
    if (n.messageId == -1) OS_PanicHalt(kSrc, __LINE__, "Failed assertion message_id != INVALID_MESSAGE_ID");
    windowDrawMessage(kRewardStyle, kBannerCentre.x + 1, kBannerCentre.y + 1, kShadowColour, static_cast<u32>(n.messageId), kRewardUnits);
    windowDrawMessage(kRewardStyle, kBannerCentre.x, kBannerCentre.y, kRewardColour, static_cast<u32>(n.messageId), kRewardUnits);
    // A -1 in either half means a notice without sound.
    if (n.soundArchive != -1 && n.soundIndex != -1)
        menuPlaySE(static_cast<u32>(n.soundArchive), static_cast<u32>(n.soundIndex));
}

void RewardWindow::onOpened() { showNext(); }

void RewardWindow::onCloseStart()
{
    // Notices still waiting when closing starts are dropped, not kept for the next opening.
    empty();
    windowClearArea(0, kClearX, kClearY, kClearW, kClearH);
}

void RewardWindow::update()
{
    BWContainWindow::update();
    if (state() != kBwcOpen) return;
    // Testing for 0 first keeps a displayTime of 0 from going below it; the window then moves on
    // at this update. A countdown of 2 moves on at the second.
    if (countdown != 0) --countdown;
    if (countdown == 0) {
        if (queued() != 0)
            showNext();
        else
            BWContainWindow::close(kBannerSteps);
    }
}

void RewardWindow::close(bool now)
{
    if (!now) {
        BWContainWindow::close(kBannerSteps);
        return;
    }
    windowClearArea(0, kClearX, kClearY, kClearW, kClearH);
    empty();
    closeNow();
}

void RewardWindow::release()
{
    empty();
    window().setShown(false);
    releaseWindow();
}

}  // namespace menu
