// STAND-IN for the monster reference flags until the monster data are built
// (orv_standin_monster_mania): 256 u16 entries, bits 0-3 state (bit 0 met), bits 4-15 the
// defeat count. The real ones live in the game parameters' save block.
#pragma once

#include "platform/base/types.h"

class MonsterMania {
public:
    static constexpr s32 kEntryCount = 256;
    // An id outside 0-255 is a fatal check ("index over.").
    u16& getEntry(s32 id);
    void clearAll();

private:
    u16 m_entries[kEntryCount] = {};
};

MonsterMania* mmGetMonsterMania();
