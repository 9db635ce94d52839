// The reward banner at the top of the screen: a queue of one-line notices (items or money
// received) shown one after another for 60 frames each, each with an optional sound.
#pragma once

#include "platform/base/types.h"
#include "user/menu/basic_window.h"

namespace menu {

class MapNameWindow;

inline constexpr u32 kRewardRing = 5;  // holds at most 4 notices
inline constexpr s32 kRewardDisplayFrames = 60;

class RewardWindow : public BWContainWindow {
public:
    struct Notice {
        s32 messageId;
        s16 soundArchive;  // -1: no sound
        s16 soundIndex;
    };

    void setup(MapNameWindow* banner);
    bool push(s32 messageId, s16 soundArchive, s16 soundIndex);
    void open();
    void update();
    void close(bool now);
    void release();

    void onOpened() override;
    void onCloseStart() override;

    u32 queued() const { return (write_ + kRewardRing - read_) % kRewardRing; }
    s32 countdown = 0;
    s32 displayTime = kRewardDisplayFrames;

private:
    void showNext();
    void empty();

    Notice ring_[kRewardRing] = {};
    u32 read_ = 0;
    u32 write_ = 0;
    MapNameWindow* banner_ = nullptr;
};

}  // namespace menu
