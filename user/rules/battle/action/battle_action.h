// What a fighter is about to do (`BattleAction`) and what a hit does to it (`ActionResult`).
// A fighter holds its current action, its chosen action with a second half, two reactions
// and the two results of the current hit. Records are plain objects, copied whole.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

class BaseBattleCharacter;

// The fighter ids: 0-10, -1 for none.
inline constexpr s16 kNoFighter = -1;
inline constexpr u32 kMaxFighterId = 10;

// Finds a fighter's side by its id (the character manager answers it).
class FighterSideFinder {
public:
    virtual ~FighterSideFinder() = default;
    // False when no fighter has that id.
    virtual bool findSide(s16 id, s32* side) const = 0;
};

struct BattleAction {
    static constexpr u32 kTargetCount = 11;
    // Command kinds the rules single out.
    enum Command : u32 {
        kCommandItem = 4,
        kCommandDouble = 17,
        kCommandPairMagic = 65,
    };

    u32 command = 0;  // an ability id, or one of the command kinds
    u32 item = 0;
    u32 ability = 0;
    s16 targets[kTargetCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    s32 targetSide = -1;  // 0 party side, 1 monster side, -1 none
    BaseBattleCharacter* partner = nullptr;

    // Command, item, ability 0, no targets, no partner; the target side is kept.
    void init();
    void clearTargets();
    // Fatal "index over." above slot 10.
    void clearTarget(u32 slot);
    // Fatal "index over." above slot 10 and "targetId is illegal param[ %d ]." for an id
    // above 10, both compared unsigned (so -1 is refused: clearTarget empties a slot).
    void setTarget(u32 slot, s32 id);
    bool hasNoTarget() const;
    bool hasTarget(s32 id) const;
    s32 countTargets() const;
    // First slot with a negative id, -1 when none.
    s32 firstFreeTarget() const;
    // The side of the first target the finder knows, -1 when none.
    s32 firstTargetSide(const FighterSideFinder& finder) const;
};

struct ActionResult {
    s32 amount = 0;
    u8 isRecovery = 0;  // 0 taken, 1 given
    u8 isMp = 0;        // 0 HP, 1 MP

    void clear()
    {
        amount = 0;
        isRecovery = 0;
        isMp = 0;
    }
    void setHp() { isMp = 0; }
    void setMp() { isMp = 1; }
    // amount = (the 32-bit product amount x factor) >> 12, shifted as an unsigned value.
    void scale(Fixed32 factor);
};

}  // namespace btl
