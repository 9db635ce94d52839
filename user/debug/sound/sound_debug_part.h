// Part 32, the sound debug part: scripted sequences of music and sound-effect loads and plays,
// one state of a world-state scheduler per step. LEFT and RIGHT choose the test (0-4, kept
// across visits), B runs it, START goes back to the lobby.
#pragma once

#include "system/dgs/console/dgs_print.h"
#include "user/debug/sound/sound_debug_states.h"
#include "user/framework/part/game_part.h"
#include "user/world/state/world_state_scheduler.h"

namespace part {

class SoundDebugPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 32;
    static SoundDebugPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    world::WorldStateScheduler& scheduler() { return m_scheduler; }
    const SoundDebugBlocks& blocks() const { return m_blocks; }

private:
    SoundDebugPart() = default;
    DGSPrintGrid m_grid;
    world::WorldStateScheduler m_scheduler;
    SoundDebugContext m_context;
    SoundDebugBlocks m_blocks;
    SoundDebugStates* m_states = nullptr;
};

sys::MorvoGamePart& soundDebugPart();

}  // namespace part
