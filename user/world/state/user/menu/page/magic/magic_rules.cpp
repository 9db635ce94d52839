/*
 * Builds a caster's row of magic tabs and works out what a spell costs. The tab builder walks the
 * commands in their fixed order and asks a callback which are learned, so the rule does not depend
 * on a player object; the Player overload supplies that callback.
 */
#include "user/world/state/user/menu/page/magic/magic_rules.h"

#include <algorithm>

#include "platform/base/panic.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_record.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_magic";
// Parallel to kMagicCommands: the same index must mean the same command in both arrays.
constexpr s32 kCommandBooks[kMagicCommandCount] = {0, 1, 2, 3, 6};

bool playerLearned(void* arg, u32 ability) { return static_cast<pl::Player*>(arg)->getAbilityFlags().test(static_cast<s32>(ability)); }
}  // namespace

s32 mssMagicBookOfCommand(u32 ability)
{
    for (u32 i = 0; i < kMagicCommandCount; ++i)
        if (kMagicCommands[i] == ability) return kCommandBooks[i];
    return -1;
}

MagicTabTable mssBuildMagicTabs(bool (*learned)(void* arg, u32 ability), void* arg)
{
    MagicTabTable t;
    for (u32 command : kMagicCommands) {
        if (!learned(arg, command)) continue;
        if (t.count >= kMagicTabCapacity) ORV_PANIC(kSrc, "vector size over.");
        t.tabs[t.count++] = {command, mssMagicBookOfCommand(command)};
    }
    for (u32 i = t.count; i < kMagicTabCapacity; ++i) t.tabs[i] = {0, -1};
    return t;
}

MagicTabTable mssBuildMagicTabs(pl::Player* caster) { return mssBuildMagicTabs(&playerLearned, caster); }

// A cost of 30 with a maximum of 20 is charged as 20, and a negative maximum counts as 0.
s32 mssMagicCost(u32 cost, s32 mpMax) { return std::min(static_cast<s32>(cost), std::max(mpMax, 0)); }

void mssPayMagicCost(pl::Player* caster, const MagicRecord& magic)
{
    CurMaxValue& mp = caster->getMp();
    mp.current = std::max(0, mp.current - mssMagicCost(magic.mpCost, mp.maximum));
}

}  // namespace world
