// The four states every scheduler holds: fade in, fade out, wait and terminate. They are
// static objects that live for the whole program.
#pragma once

#include "user/world/state/world_state.h"

namespace world {

// "common fadein process": a 15-frame fade-in of both screens from the second frame on.
class WSFadeInProcess : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    static inline s32 s_countdown = 1;
    static inline u8 s_fading = 0;
};

// "common fadeout process": 15 frames to black, or once the frames and colour set before.
class WSFadeOutProcess : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    void wsSetFadeOutParam(u8 custom, u16 frames, u32 white);

private:
    u8 m_custom = 0;
    u16 m_frames = 0;
    u32 m_white = 0;
};

// "common wait process": the next wait length n keeps it for n + 1 frames.
class WSWait : public WorldState {
public:
    static constexpr s32 kDefaultFrames = 15;
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    static void wsSetNextWaitFrames(s32 frames) { s_nextFrames = frames; }
    static s32 nextWaitFrames() { return s_nextFrames; }

private:
    static inline s32 s_nextFrames = kDefaultFrames;
    s32 m_counter = 0;
};

// "common_terminate": ends the host part.
class WSTerminate : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

// The static fade-out state (an event command sets its next fade).
WSFadeOutProcess& wsCommonFadeOut();
void wsSetCommonFadeOutParam(u8 custom, u16 frames, u32 white);
inline void wsSetNextWaitFrames(s32 frames) { WSWait::wsSetNextWaitFrames(frames); }

}  // namespace world
