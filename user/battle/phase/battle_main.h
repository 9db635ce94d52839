// The main phase: the active-time battle. In every frame the behaviour manager runs first;
// in frames in which battle time flows every fighter's timers and gauge advance by the time
// step, ready fighters are queued, periodic effects come due and the party's defeat is
// decided. The escape input is watched every frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/battle/system/base_battle.h"

namespace btl {

class ActiveTimeWorld;

class BattleActiveTimeMain : public BaseBattle {
public:
    static constexpr u32 kEscapeHoldFrames = 45;
    static constexpr u16 kEncounterEscapeAllowed = 0x0001;
    static constexpr u16 kEncounterEscapeIgnored = 0x0004;
    static constexpr s32 kSystemEscape = 2;
    static constexpr s32 kSystemEscapeRefused = 31;

    explicit BattleActiveTimeMain(ActiveTimeWorld& world) : m_world(world) {}

    void bbBegin(BattleSystem& system) override;
    void bbEnd(BattleSystem& system) override;
    void bbUpdate(BattleSystem& system) override;

    u32 escapeHoldFrames = 0;
    u8 escapeActive = 0;

private:
    void checkEscape();
    ActiveTimeWorld& m_world;
};

// Phase 1 of the battle system: drives the active-time loop as its own inner sequence.
class BattleMain : public BaseBattle {
public:
    explicit BattleMain(ActiveTimeWorld& world) : inner(world) {}

    void bbBegin(BattleSystem&) override { inner.state = kBegin; }
    void bbEnd(BattleSystem& system) override { inner.bbEnd(system); }
    void bbUpdate(BattleSystem& system) override;

    BattleActiveTimeMain inner;
};

}  // namespace btl
