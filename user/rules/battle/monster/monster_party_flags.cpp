/*
 * Answers one yes-or-no question from the flags of the current encounter's row; an empty table or
 * a missing row counts as no.
 */
#include "user/rules/battle/monster/monster_party_flags.h"

#include "user/character/monster/data/monster_manager.h"

namespace btl {

namespace {
constexpr s16 kReferenceBit = 2;
}

bool EncounterEntersReference()
{
    const MonsterPartyTable& table = MonsterPartyTable::instance();
    if (table.count() == 0) return false;
    const MonsterPartyRecord* row = table.findCurrent();
    return row && (row->flags & kReferenceBit) != 0;
}

}  // namespace btl
