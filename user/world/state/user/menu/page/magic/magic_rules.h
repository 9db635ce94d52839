// The magic page's rules: the caster's school tabs (the learned magic commands in a fixed
// order) and what casting costs.
#pragma once

#include "platform/base/types.h"

struct MagicRecord;
namespace pl {
class Player;
}

namespace world {

inline constexpr u32 kMagicTabCapacity = 4;
inline constexpr u32 kMagicCommandCount = 5;
// The magic commands in tab order: white, black, summon, songs, ninjutsu.
inline constexpr u32 kMagicCommands[kMagicCommandCount] = {6, 5, 13, 18, 83};

struct MagicTab {
    u32 ability;  // 0 for an unused tab
    s32 book;     // the magic book kind shown, -1 for none
};

struct MagicTabTable {
    MagicTab tabs[kMagicTabCapacity] = {};
    u32 count = 0;
};

// The book kind of a magic command (6 white 0, 5 black 1, 13 summon 2, 18 songs 3,
// 83 ninjutsu 6); -1 for anything else.
s32 mssMagicBookOfCommand(u32 ability);

// The tabs of a caster who has learned the commands for which learned(ability) holds, in the
// order 6, 5, 13, 18, 83, padded with unused tabs to four. A fifth is fatal ("vector size
// over.").
MagicTabTable mssBuildMagicTabs(bool (*learned)(void* arg, u32 ability), void* arg);
MagicTabTable mssBuildMagicTabs(pl::Player* caster);

// The MP a spell costs: its cost, at most the caster's maximum MP.
s32 mssMagicCost(u32 cost, s32 mpMax);
// Takes the cost from the caster's MP (not below 0).
void mssPayMagicCost(pl::Player* caster, const MagicRecord& magic);

}  // namespace world
