/*
 * Decides what follows a track and passes it to the player. The commands only change modes and
 * requests; step() acts on them, calling advance() for a requested start or when a track ends in
 * kContinue. advance() stops the old track and queues the next, which the player starts in a later
 * step.
 */
#include "user/part/main/wayfowlmenu/music/mp_playback.h"

#include <utility>

#include "platform/base/panic.h"

namespace music {
namespace {
constexpr const char* kSrc = "user/part/main/wayfowlmenu/music/music_player_sub_state";
}

MPPlayback::MPPlayback(MPBgmPlayer* player, std::vector<MPTrack> tracks, u8 options)
    : player_(player), tracks_(std::move(tracks))
{
    if (tracks_.size() > kMaxTracks) ORV_PANIC(kSrc, "vector size over.");
    playMode_ = (options & kMPOptionAll) ? kAll : kOne;
    repeat_ = (options & kMPOptionRepeat) ? 1 : 0;
    player_->reset();
}

u8 MPPlayback::options() const
{
    return static_cast<u8>((playMode_ == kAll ? kMPOptionAll : 0) | (repeat_ ? kMPOptionRepeat : 0));
}

bool MPPlayback::playerRunning() const
{
    // A start still pending counts as running, so changing an option in that moment does not
    // cancel what follows.
    return player_->state() == MPBgmPlayer::kPlaying || player_->state() == MPBgmPlayer::kStartPending;
}

void MPPlayback::choose(u32 index)
{
    if (index >= tracks_.size()) ORV_PANIC(kSrc, "\nMiss! not find out.\n");
    // A queued track that has not begun blocks a new choice, so quick presses cannot replace it
    // halfway.
    if (!player_->started()) return;
    trackIndex_ = static_cast<u16>(index);
    startSelected_ = 1;
    startRequest_ = 1;
    playback_ = kStartRequested;
}

void MPPlayback::stopPressed()
{
    player_->stop();
    if (!playerRunning()) playback_ = kStopAfter;
}

void MPPlayback::togglePlayMode()
{
    playMode_ = playMode_ == kAll ? kOne : kAll;
    if (playMode_ == kAll || repeat_) playback_ = playerRunning() ? kContinue : kStopAfter;
    else playback_ = kStopAfter;
}

void MPPlayback::toggleRepeat()
{
    repeat_ = repeat_ ? 0 : 1;
    if (repeat_) {
        if (playMode_ == kOne) playback_ = playerRunning() ? kContinue : kStopAfter;
    } else if (playMode_ == kOne) {
        playback_ = kStopAfter;
    } else {
        playback_ = playerRunning() ? kContinue : kStopAfter;
    }
}

void MPPlayback::queueTrack()
{
    const MPTrack& t = tracks_[trackIndex_];
    player_->queue(t.bgm, t.seconds);
}

void MPPlayback::advance()
{
    // The stop has to come before queueTrack(). It sets elapsed to the full length, and queue()
    // then resets it to 0; the other way round the new track would count as ended at once.
    player_->stop();
    if (startSelected_) {
        queueTrack();
        startSelected_ = 0;
        startRequest_ = 0;
    } else if (playMode_ == kOne) {
        if (repeat_) queueTrack();
        else startRequest_ = 0;
    } else {
        // The index stays at the end once there: counting on would wrap the 16-bit index
        // back into the list and start a track long after the player stopped.
        if (trackIndex_ < tracks_.size()) ++trackIndex_;
        // With three tracks, going on from index 2 gives 3: repeat wraps it to 0, otherwise it
        // stays 3 and nothing is queued.
        if (repeat_ && trackIndex_ >= tracks_.size()) trackIndex_ = 0;
        if (trackIndex_ < tracks_.size()) queueTrack();
        else startRequest_ = 0;
    }
}

bool MPPlayback::trackEnded() const
{
    // started() is false from queueing until play, which keeps a waiting track from being taken as
    // ended.
    return player_->started() && !player_->loaderBusy() && player_->lengthSeconds() <= player_->elapsedSeconds();
}

void MPPlayback::step()
{
    player_->step();
    switch (playback_) {
    case kStartRequested:
        if (startRequest_) advance();
        // The request lasts one step; the options then pick between going on and stopping after
        // this track.
        if (repeat_) playback_ = kContinue;
        else if (playMode_ == kOne) playback_ = kStopAfter;
        else playback_ = trackIndex_ < tracks_.size() ? kContinue : kStopAfter;
        break;
    case kContinue:
        if (trackEnded()) advance();
        break;
    case kStopAfter:
        if (trackEnded()) player_->stop();
        break;
    default:
        break;
    }
}

}  // namespace music
