/*
 * Stores conditions as bits and answers two kinds of question: fixed rules test the bits against
 * constant masks, and flag rules look up each condition in the shared ConditionParameter table.
 * Flag rules need that table loaded, the mask rules do not.
 */
#include "user/common/condition/condition_set.h"

#include "user/common/condition/condition_parameter.h"

namespace common {

namespace {

// The 64-bit operand is needed because conditions from 32 up, such as 33, lie beyond a 32-bit
// shift. Callers keep n within 0-63.
constexpr u64 bit(s32 n) { return u64{1} << n; }

constexpr u64 kNotActionable = bit(0) | bit(1) | bit(ConditionSet::kStone) | bit(ConditionSet::kDeath);
// Contains all of kNotActionable, so an unhindered set is also actionable. The mask is
// 0x20000420F, with condition 33 in the high word.
constexpr u64 kHindering = bit(0) | bit(1) | bit(2) | bit(3) | bit(9) | bit(14) | bit(33);
constexpr u64 kDown = bit(ConditionSet::kDeath) | bit(ConditionSet::kStone) | bit(33);
// Stone (3) and death (9) are absent, so clearTransient leaves them set.
constexpr u64 kTransient = bit(0) | bit(1) | bit(2) | bit(5) | bit(7) | bit(8) | bit(10) | bit(11);

// Every set condition 0-38 has flag k (true for none set).
bool allHave(const ConditionSet& set, s32 k)
{
    const ConditionParameter& table = ConditionParameter::instance();
    for (s32 n = 0; n <= ConditionSet::kLastCondition; ++n) {
        // test comes first, so only set conditions need a record in the table.
        if (set.test(n) && !table.hasFlag(n, k)) return false;
    }
    return true;
}

bool anyHas(const ConditionSet& set, s32 k)
{
    const ConditionParameter& table = ConditionParameter::instance();
    for (s32 n = 0; n <= ConditionSet::kLastCondition; ++n) {
        if (set.test(n) && table.hasFlag(n, k)) return true;
    }
    return false;
}

}  // namespace

// Numbers outside 0-63 name no bit: they test false and change nothing.
bool ConditionSet::test(s32 n) const { return n >= 0 && n < 64 && (bits() & bit(n)) != 0; }

void ConditionSet::set(s32 n)
{
    if (n >= 0 && n < 64) assign(bits() | bit(n));
}

void ConditionSet::clear(s32 n)
{
    if (n >= 0 && n < 64) assign(bits() & ~bit(n));
}

void ConditionSet::clearAll() { assign(0); }

bool ConditionSet::isActionable() const { return (bits() & kNotActionable) == 0; }
bool ConditionSet::isUnhindered() const { return (bits() & kHindering) == 0; }
bool ConditionSet::isDown() const { return (bits() & kDown) != 0; }
bool ConditionSet::lacksCondition16() const { return !test(16); }
void ConditionSet::clearTransient() { assign(bits() & ~kTransient); }

bool ConditionSet::allHaveFlag1() const { return allHave(*this, 1); }
bool ConditionSet::allHaveFlag2() const { return allHave(*this, 2); }
bool ConditionSet::allHaveFlag8() const { return allHave(*this, 8); }
bool ConditionSet::allHaveFlag12() const { return allHave(*this, 12); }
bool ConditionSet::anyHasFlag5() const { return anyHas(*this, 5); }
bool ConditionSet::noneHasFlag3() const { return !anyHas(*this, 3); }

void ConditionSet::clearFlag7()
{
    const ConditionParameter& table = ConditionParameter::instance();
    for (s32 n = 0; n <= kLastCondition; ++n) {
        // Here each number 0-38 is looked up whether set or not, so a gap in the table halts even
        // for an empty set.
        if (table.hasFlag(n, 7)) clear(n);
    }
}

}  // namespace common
