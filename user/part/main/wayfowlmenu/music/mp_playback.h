// What the music player does after a track: stop, repeat it, or go on to the next one, by
// the two saved options (play mode one/all, repeat); and the page's playback commands.
#pragma once

#include <vector>

#include "platform/base/types.h"
#include "user/part/main/wayfowlmenu/music/mp_bgm_player.h"

namespace music {

struct MPTrack {
    s32 bgm;
    u16 seconds;
};

// The saved options byte.
inline constexpr u8 kMPOptionAll = 0x01;
inline constexpr u8 kMPOptionRepeat = 0x02;

class MPPlayback {
public:
    enum PlayMode : s32 { kOne = 1, kAll = 2 };
    enum Playback : s32 { kStartRequested = 0, kContinue = 1, kStopAfter = 2 };
    static constexpr u32 kMaxTracks = 80;

    // The page's entry: options from the saved byte, nothing requested, the player reset.
    MPPlayback(MPBgmPlayer* player, std::vector<MPTrack> tracks, u8 options);

    // The track under the cursor chosen: ignored while a started track has not begun.
    void choose(u32 index);
    // The stop button or X.
    void stopPressed();
    // R or its button: one ↔ all.
    void togglePlayMode();
    // L or its button: repeat on ↔ off.
    void toggleRepeat();
    // Per frame: the player's step, then the playback step.
    void step();
    u8 options() const;

    s32 playMode() const { return playMode_; }
    bool repeat() const { return repeat_ != 0; }
    s32 playback() const { return playback_; }
    u32 trackIndex() const { return trackIndex_; }

private:
    void advance();
    bool trackEnded() const;
    bool playerRunning() const;
    void queueTrack();

    MPBgmPlayer* player_;
    std::vector<MPTrack> tracks_;
    u16 trackIndex_ = 0;
    s32 playMode_ = kOne;
    u8 startRequest_ = 0;
    u8 repeat_ = 0;
    u8 startSelected_ = 0;
    s32 playback_ = kStopAfter;
};

}  // namespace music
