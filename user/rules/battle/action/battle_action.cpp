/*
 * Fills, empties and queries the eleven target slots of a fighter's action, and scales the amount
 * of a hit result. An empty slot holds a negative id and slots are never moved together, so the
 * queries scan from slot 0 and accept holes anywhere.
 */
#include "user/rules/battle/action/battle_action.h"

#include "platform/base/panic.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_character";
}

void BattleAction::init()
{
    command = 0;
    item = 0;
    ability = 0;
    clearTargets();
    partner = nullptr;
}

void BattleAction::clearTargets()
{
    for (s16& t : targets) t = kNoFighter;
}

void BattleAction::clearTarget(u32 slot)
{
    ORV_ASSERT_INDEX(kSrc, slot < kTargetCount);
    targets[slot] = kNoFighter;
}

void BattleAction::setTarget(u32 slot, s32 id)
{
    ORV_ASSERT_INDEX(kSrc, slot < kTargetCount);
    if (static_cast<u32>(id) > kMaxFighterId) OS_PanicHalt(kSrc, __LINE__, "targetId is illegal param[ %d ].", id);
    targets[slot] = static_cast<s16>(id);
}

bool BattleAction::hasNoTarget() const
{
    for (s16 t : targets) {
        if (t >= 0) return false;
    }
    return true;
}

// Empty slots take part in the comparison, so asking for -1 answers true when at least one slot is
// empty.
bool BattleAction::hasTarget(s32 id) const
{
    for (s16 t : targets) {
        if (t == static_cast<s16>(id)) return true;
    }
    return false;
}

s32 BattleAction::countTargets() const
{
    s32 n = 0;
    for (s16 t : targets) n += t >= 0 ? 1 : 0;
    return n;
}

s32 BattleAction::firstFreeTarget() const
{
    for (u32 i = 0; i < kTargetCount; ++i) {
        if (targets[i] < 0) return static_cast<s32>(i);
    }
    return -1;
}

s32 BattleAction::firstTargetSide(const FighterSideFinder& finder) const
{
    for (s16 t : targets) {
        s32 side = -1;
        if (t >= 0 && finder.findSide(t, &side)) return side;
    }
    return -1;
}

void ActionResult::scale(Fixed32 factor)
{
    // The factor counts in steps of 1/4096: amount 100 with factor 6144 gives 614400, which
    // shifted down by 12 is 150.
    const u32 product = static_cast<u32>(amount) * static_cast<u32>(factor);
    amount = static_cast<s32>(product >> 12);
}

}  // namespace btl
