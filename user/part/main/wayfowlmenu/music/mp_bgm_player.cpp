/*
 * Drives one track at a time through start, play, fade and stop, one step() per frame. start()
 * only pushes a heap level and marks the track; a later step() plays it once the loader is idle.
 * stop() begins the fade, and step() gives the level back and starts the queued track when the
 * port no longer plays. Elapsed and set length are kept in seconds for the caller to compare.
 */
#include "user/part/main/wayfowlmenu/music/mp_bgm_player.h"

#include "platform/base/panic.h"

namespace music {
namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/music/music_player_sub_state";
}

void MPClock::pause(bool paused, u32 now)
{
    // Time spent paused is not counted: paused at 100, resumed at 130 and updated at 135 adds 5
    // seconds.
    if (!paused && paused_) reference_ = now;
    // Must run before paused_ is set, because update() does nothing while paused.
    if (paused && !paused_) update(now);
    paused_ = paused;
}

void MPClock::update(u32 now)
{
    if (paused_) return;
    if (now >= reference_) seconds_ += now - reference_;
    reference_ = now;
}

void MPBgmPlayer::reset()
{
    heapLevels_ = 0;
    state_ = kIdle;
    current_ = next_ = -1;
    started_ = 1;
    elapsed_.pause(true, port_->nowSeconds());
    stopNotified_ = 0;
    delay_ = 0;
}

void MPBgmPlayer::start(s32 bgm)
{
    if (port_->isLoading() || (state_ != kIdle && state_ != kStopping)) return;
    state_ = kStartPending;
    if (bgm == -1) ORV_PANIC(kSrc, "\nMiss! Request BGM No is Wrong.\n");
    port_->pushHeap();
    ++heapLevels_;
    current_ = bgm;
    started_ = 0;
}

void MPBgmPlayer::queue(s32 bgm, u16 seconds)
{
    const u32 now = port_->nowSeconds();
    next_ = bgm;
    length_.set(seconds);
    length_.pause(true, now);
    elapsed_.set(0);
    elapsed_.pause(true, now);
    started_ = 0;
}

void MPBgmPlayer::stop()
{
    if (port_->isLoading() || (state_ != kIdle && state_ != kPlaying)) return;
    state_ = kStopping;
    if (heapLevels_ == 0) return;
    delay_ = kStopDelayFrames;
    port_->stop(kStopFadeFrames);
    elapsed_.pause(true, port_->nowSeconds());
    // Makes elapsed equal to length, so the stopped track reads as finished.
    elapsed_.set(length_.seconds());
}

void MPBgmPlayer::step()
{
    if (delay_ > 0) {
        --delay_;
        return;
    }
    if (port_->isLoading()) return;
    const u32 now = port_->nowSeconds();
    if (state_ == kStartPending) {
        state_ = kPlaying;
        port_->play(current_);
        elapsed_.pause(false, now);
        started_ = 1;
        stopNotified_ = 0;
    } else if (state_ == kStopping && !port_->isPlaying()) {
        port_->popHeap();
        if (next_ != -1) {
            // start() accepts this because the state is still kStopping.
            start(next_);
            next_ = -1;
        }
        stopNotified_ = 1;
    }
    elapsed_.update(now);
}

void MPBgmPlayer::release()
{
    if (heapLevels_ != 0) port_->popHeap();
    heapLevels_ = 0;
}

}  // namespace music
