// STAND-IN: see monster_mania.h.
#include "user/character/monster/standin/monster_mania.h"

#include "platform/base/panic.h"

u16& MonsterMania::getEntry(s32 id)
{
    if (id < 0 || id >= kEntryCount) ORV_PANIC("user/character/monster/monster_mania", "index over.");
    return m_entries[id];
}

void MonsterMania::clearAll()
{
    for (u16& e : m_entries) e = 0;
}

MonsterMania* mmGetMonsterMania()
{
    static MonsterMania mania;
    return &mania;
}
