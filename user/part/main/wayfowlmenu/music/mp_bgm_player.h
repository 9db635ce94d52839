// The music player's track player: starts a track on its own BGM heap level, stops it with a
// fade, and starts a queued track once the old one has stopped. It runs on a small port over
// the engine sound layer so that its timing can be followed frame by frame.
#pragma once

#include "platform/base/types.h"

namespace music {

// The sound layer as the player uses it.
class MPSoundPort {
public:
    virtual ~MPSoundPort() = default;
    virtual bool isLoading() = 0;          // the BGM loader is busy
    virtual void play(s32 bgm) = 0;
    virtual void stop(u32 fadeFrames) = 0;
    virtual void stopNow() = 0;
    virtual bool isPlaying() = 0;
    virtual void pushHeap() = 0;           // one BGM heap level
    virtual void popHeap() = 0;            // never below level 1
    virtual u32 nowSeconds() = 0;          // host clock
};

// Whole seconds counted from the port's clock while running.
class MPClock {
public:
    void set(u32 seconds) { seconds_ = seconds; }
    u32 seconds() const { return seconds_; }
    void pause(bool paused, u32 now);
    void update(u32 now);

private:
    u32 seconds_ = 0;
    u32 reference_ = 0;
    bool paused_ = true;
};

class MPBgmPlayer {
public:
    enum State : u8 { kIdle = 0, kPlaying = 1, kStopping = 2, kStartPending = 3 };
    static constexpr u32 kStopFadeFrames = 15;
    static constexpr s32 kStopDelayFrames = 20;

    explicit MPBgmPlayer(MPSoundPort* port) : port_(port) {}
    // The page's entry state: idle, nothing current, the last track counted as started.
    void reset();
    // Only when the loader is idle and the player idle or stopping: pushes a heap level and
    // marks the track to start in the next step. A BGM of -1 is fatal.
    void start(s32 bgm);
    // The track to start after the stop, and its length.
    void queue(s32 bgm, u16 seconds);
    // Only when the loader is idle and the player idle or playing: fades the track out over
    // 15 frames and counts it as played to its end.
    void stop();
    void step();
    // Leaving the page: one heap level back when any was pushed.
    void release();

    bool loaderBusy() const { return port_->isLoading(); }
    State state() const { return state_; }
    bool started() const { return started_ != 0; }
    s32 current() const { return current_; }
    u32 heapLevels() const { return heapLevels_; }
    u32 elapsedSeconds() const { return elapsed_.seconds(); }
    u32 lengthSeconds() const { return length_.seconds(); }

private:
    MPSoundPort* port_;
    u32 heapLevels_ = 0;
    State state_ = kIdle;
    s32 current_ = -1;
    s32 next_ = -1;
    MPClock elapsed_;
    MPClock length_;
    u8 started_ = 1;
    u8 stopNotified_ = 0;
    s32 delay_ = 0;
};

}  // namespace music
