// A monster's base values as its record stores them: the five stat bytes and the attack,
// defence and magic blocks, read field by field (the records' 64-bit masks sit at 4-byte
// offsets, little-endian).
#pragma once

#include "user/rules/battle/fighter/fighter_blocks.h"

struct MonsterParameter;

namespace btl {

struct MonsterBlocks {
    FighterStats stats;
    AttackBlock attack;
    DefenceBlock defence;
    MagicBlock magic;
};

MonsterBlocks readMonsterBlocks(const MonsterParameter& record);

}  // namespace btl
