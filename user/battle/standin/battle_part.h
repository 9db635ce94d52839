// STAND-IN for the battle part (8) until the battle is built (orv_standin_battle_part): it
// runs a few frames, records the battle as won and hands back to the field (part 6), which
// rebuilds the map at the position the field stored before the battle, or to the debug
// lobby (part 0) when the battle was started there.
#pragma once

#include "user/framework/standin/trace_part.h"

namespace btl {

class BattlePart : public ::standin::TracePart {
public:
    static constexpr u32 kBattleFrames = 3;
    static constexpr s32 kFieldPartId = 6;
    static constexpr s32 kDebugLobbyPartId = 0;

    BattlePart() : TracePart("btl::BattlePart") {}
    static BattlePart& instance()
    {
        static BattlePart part;
        return part;
    }
    void update() override;
    // How many battles ran since program start.
    u32 battles() const { return m_battles; }

private:
    u32 m_battles = 0;
};

}  // namespace btl
