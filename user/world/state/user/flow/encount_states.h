// The field-to-battle hand-over: three opening states (ring burst, blur-rotate, white-out)
// and the settings of a random and an event battle, which write the battle-entry record,
// store where the field resumes, request the battle part and end the world part.
#pragma once

#include "platform/base/types.h"
#include "user/egs/screen/egs_screen_performance.h"
#include "user/world/state/user/flow/encount_ring.h"
#include "user/world/state/world_state.h"

namespace world {

struct EnemyPartyRow;

// "world encount1": the ring burst (treasure-box battles).
class WSEncountDirection1 : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

private:
    Encount m_ring;
    s32 m_phase = -1;
};

// "world encount2": the blur-rotate opening (random and event battles): the picture whitens
// while the field spins.
class WSEncountDirection2 : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    void wsFinalize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
    const SPBlurRotate& blur() const { return m_blur; }

private:
    SPBlurRotate m_blur;
};

// "world encount3": a white-out of both screens.
class WSEncountDirection3 : public WorldState {
public:
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;
};

// "world encount set": a random battle.
class WSEncountSetting : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;

    static s32 chooseBattleKind(u8 flag, s32 partyLevel, s32 areaLevel);
    static s32 pickParty(const EnemyPartyRow& row, u32 group);
    // The map's special party, -1 when none or without enemy rows.
    static s16 getSpecialParty();
};

// "event encount set": an event battle whose record the event command has written.
class WSEventEncountSetting : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

inline constexpr s32 kBattleKindNormal = 0, kBattleKindInitiative = 1, kBattleKindBack = 2,
                     kBattleKindSurprise = 3;
inline constexpr s32 kDebugModeSpecialParty = 3;
inline constexpr s32 kSpecialPartyItem = 5029;
inline constexpr s32 kRepeatDraws = 8;
inline constexpr s32 kMaxBattleMap = 30;

}  // namespace world

namespace world {
// The draws of the encounter choice: ds::rand32 unless a test installs its own sequence
// (null restores the default).
using EncountRandom = u32 (*)(u32 max);
void wsSetEncountRandom(EncountRandom draw);
}  // namespace world
