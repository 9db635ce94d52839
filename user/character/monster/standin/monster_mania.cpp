// STAND-IN: see monster_mania.h.
#include "user/character/monster/standin/monster_mania.h"

#include "platform/base/panic.h"
#include "user/backup/param/game_parameter.h"

// The range test comes before the table is indexed: 0 and 255 pass, while -1 and 256 end in the
// panic.
u16& MonsterMania::getEntry(s32 id)
{
    if (id < 0 || id >= kEntryCount) ORV_PANIC("user/character/monster/monster_mania", "index over.");
    return mmGetMonsterMania()[id];
}

void MonsterMania::clearAll()
{
    for (s32 id = 0; id < kEntryCount; ++id) mmGetMonsterMania()[id] = 0;
}
