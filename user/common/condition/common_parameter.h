// Plain records of a fighter's derived combat values and the position-and-direction record
// of placement presets.
#pragma once

#include "platform/base/types.h"
#include "user/common/condition/condition_set.h"

// One hand of the physical attack: conditions the hand adds and a value.
struct PhysicsAttackHand {
    common::ConditionSet added;
    u16 value = 0;
};

class PhysicsAttackParameter {
public:
    u32 attack = 0;  // 0-9999
    u16 hitRate = 0;
    u16 elementBits = 0;
    s32 attackRate = 4096;  // Fixed32, 1.0
    s32 secondRate = 4096;  // Fixed32, 1.0
    PhysicsAttackHand hands[2];  // right, then left
    u16 bits = 0;

    // Hand 0 (right) or 1 (left); 2 or more is fatal "index over.".
    PhysicsAttackHand& getHand(u8 i);
    const PhysicsAttackHand& getHand(u8 i) const;
};

class PhysicsDefenseParameter {
public:
    u32 defence = 0;  // 0-9999
    u32 evasion = 0;
    u16 bitsA = 0;
    u16 bitsB = 0;
    common::ConditionSet resisted;
    u16 bitsC = 0;

    void clear() { *this = PhysicsDefenseParameter(); }
    void addResisted(s32 n) { resisted.set(n); }
    bool isResisted(s32 n) const { return resisted.test(n); }
};

class MagicDefenseParameter {
public:
    u16 unused = 0;
    u16 magicDefence = 0;
    u16 magicEvasion = 0;

    void clear() { *this = MagicDefenseParameter(); }
};

namespace common {

// Three Fixed32 coordinates and a direction in degrees (20.12).
struct PositionParameter {
    s32 x = 0;
    s32 y = 0;
    s32 z = 0;
    s32 direction = 0;

    // The direction as a 65,536-step angle: 90.0 gives 16384, 360.0 gives 0.
    u16 getAngle() const;
};
static_assert(sizeof(PositionParameter) == 16);

}  // namespace common
