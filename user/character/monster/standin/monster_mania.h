// STAND-IN for the monster reference flags' accessors until the monster data are built
// (orv_standin_monster_mania): the 256 u16 entries of the game parameters' bestiary
// (mmGetMonsterMania), bits 0-3 state (bit 0 met), bits 4-15 the defeat count.
#pragma once

#include "platform/base/types.h"

class MonsterMania {
public:
    static constexpr s32 kEntryCount = 256;
    // An id outside 0-255 is a fatal check ("index over.").
    static u16& getEntry(s32 id);
    static void clearAll();
};
