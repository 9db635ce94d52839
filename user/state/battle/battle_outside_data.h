// The battle-entry record: how the next battle is entered and where the game goes after it.
// The field's encounter states, event commands, the cut-scene part and the debug pages fill
// it before they request the battle part; the battle part resets it when it ends.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleOutsideData {
public:
    enum OpeningKind : u32 {
        kOpeningNormal = 0,
        kOpeningInitiative = 1,
        kOpeningBackAttack = 2,
        kOpeningSurprise = 3,
    };
    enum Flag : u32 {
        kFlagChangeFanfare = 0,
        kFlagStopBgm = 1,
        kFlagRestart = 2,
    };
    enum BattleState : u32 {
        kStateIdle = 1,
        kStateRunning = 2,
    };
    static constexpr u32 kSituationMagnetic = 1;
    static constexpr u32 kSituationLimit = 255;
    static constexpr u32 kPartField = 6;
    static constexpr u32 kPartCutscene = 7;

    static BattleOutsideData& instance();
    // The reset values: opening normal, map 1, encounter 1, return to the field,
    // CHANGE_FANFARE and STOP_BGM set, RESTART clear, other flag bits and the battle
    // state word kept.
    static void reset();

    void setFlag(u32 n) { flags |= 1u << (n % 32); }
    void clearFlag(u32 n) { flags &= ~(1u << (n % 32)); }
    bool isFlag(u32 n) const { return (flags >> (n % 32) & 1) != 0; }
    // ORs a value into the situation bits; 255 or more, or a negative value, is fatal.
    void orSituation(s32 value);

    u32 openingKind = kOpeningNormal;
    u32 battleState = kStateIdle;
    u32 reserved = 0;
    u32 situation = 0;
    u32 battleMap = 1;
    u16 encounterId = 1;
    u8 reservedBytes[6] = {};
    u32 returnPart = kPartField;
    u32 flags = 1u << kFlagChangeFanfare | 1u << kFlagStopBgm;
};

}  // namespace btl
