// The states that carry out a map jump: the transition on screen, the tear-down of the
// current map, and the two warp spells "telepo" (to the stored target) and "veilstep" (back
// to the previous dungeon map).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/egs/screen/egs_screen_performance.h"
#include "user/world/state/world_state.h"

namespace world {

// "world mapjump direction": the field view freezes and the screen closes in a mosaic, the
// music stops when the jump asks for it. A dungeon just completed gives its completion flag
// first, and the jump waits until the reward banner has closed.
class WSMapJumpDirection : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    bool completionPending() const { return m_completion != 0; }
    const SPMosaicNarrow& mosaic() const { return m_mosaic; }

private:
    SPMosaicNarrow m_mosaic;
    u32 m_phase = 0;
    u8 m_completion = 0;
};

// "world mapjump": one frame that tears the map down (stage, parameters, objects, effects,
// event data and tasks) and applies the jump's attribute and game flags.
class WSMapJump : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
    // The world part's step that releases the party's models (set by the world part).
    using ReleaseModels = void (*)();
    static void setReleaseModels(ReleaseModels fn) { s_releaseModels = fn; }

private:
    static inline ReleaseModels s_releaseModels = nullptr;
};

// "telepo": the player is squeezed into a beam and vanishes, then the jump to the stored
// target follows.
class WSTelepoDirection : public WorldState {
public:
    static constexpr s32 kScaleEnd = 128;
    static constexpr s32 kHiddenFrames = 30;
    static constexpr u32 kEfp = 350, kSe = 26;
    static constexpr s16 kEffect = 489;

    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    s32 phase() const { return m_phase; }

protected:
    // Writes the jump target into the root context.
    virtual void takeTarget(WorldStateContext* context);

    s32 m_phase = -1;
    s32 m_counter = 0;
    FixedVec3 m_scale = {};
    FixedVec3 m_shadowScale = {};
};

// "veilstep": the same staging, back to the dungeon map before the current one.
class WSVeilstepDirection : public WSTelepoDirection {
protected:
    void takeTarget(WorldStateContext* context) override;
};

}  // namespace world
