// STAND-IN for the engine's system object and play-time clock until the device layer is
// built: only what the platform frame and the game entry's stand-in use. The real classes
// replace this library (orv_standin_ds_device).
#pragma once

#include "platform/base/types.h"

namespace ds {

class CSystem {
public:
    static CSystem& instance();
    // Registers the vertical-blank handler with the platform.
    void initialize();
    u32 getFrameRate() const { return m_frameRate; }
    void setFrameRate(u32 rate) { m_frameRate = rate; }

private:
    u32 m_frameRate = 60;
};

// The vertical-blank interrupt entry (counts its calls in the stand-in).
void onVBlankIrq();
u32 standinVBlankCount();

class CClock {
public:
    static CClock& instance();
    void start() { m_state = 0; }
    void setPause(bool pause) { m_state = pause ? 1u : 0u; }
    // 0 running, 1 paused, 2 not started.
    u32 state() const { return m_state; }

private:
    u32 m_state = 2;
};

// Back to the start state (tests).
void standinResetDevice();

}  // namespace ds
