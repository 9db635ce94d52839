// Status conditions of characters and monsters as a 64-bit set: condition n is bit n, the
// low word first. Numbers 0-38 are in use; the table queries walk those only. The set sits
// inside saved records at any offset, so it is 8 little-endian bytes with alignment 1.
#pragma once


#include "platform/base/types.h"

namespace common {

class ConditionSet {
public:
    // Numbers of the conditions the rules below name.
    static constexpr s32 kStone = 3;
    static constexpr s32 kDeath = 9;
    static constexpr s32 kLastCondition = 38;

    constexpr ConditionSet() = default;
    constexpr ConditionSet(u32 lo, u32 hi) { assign((static_cast<u64>(hi) << 32) | lo); }

    bool test(s32 n) const;
    void set(s32 n);
    void clear(s32 n);
    void clearAll();

    // False when 0, 1, 3 ("STONE") or 9 ("DEATH") is set.
    bool isActionable() const;
    // False when 0, 1, 2, 3, 9, 14 or 33 is set.
    bool isUnhindered() const;
    // True when 9 ("DEATH"), 3 ("STONE") or 33 is set.
    bool isDown() const;
    bool lacksCondition16() const;
    // Clears 0, 1, 2, 5, 7, 8, 10 and 11.
    void clearTransient();

    // Queries over the condition table (common::ConditionParameter), walking the set
    // conditions 0-38 in increasing order. A set condition without a record is fatal.
    bool allHaveFlag1() const;
    bool allHaveFlag2() const;
    bool allHaveFlag8() const;
    bool allHaveFlag12() const;
    bool anyHasFlag5() const;
    bool noneHasFlag3() const;
    // Clears every condition 0-38 whose record has flag 7, whether set or not.
    void clearFlag7();

    u32 lo() const { return static_cast<u32>(bits()); }
    u32 hi() const { return static_cast<u32>(bits() >> 32); }
    constexpr u64 bits() const
    {
        u64 v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | m_bytes[i];
        return v;
    }
    bool any() const { return bits() != 0; }

    bool operator==(const ConditionSet&) const = default;

private:
    constexpr void assign(u64 value)
    {
        for (int i = 0; i < 8; ++i) m_bytes[i] = static_cast<u8>(value >> (8 * i));
    }

    u8 m_bytes[8] = {};
};
static_assert(sizeof(ConditionSet) == 8 && alignof(ConditionSet) == 1);

}  // namespace common
