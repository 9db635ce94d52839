/*
 * Keeps the monster reference entries, each packing state bits and a defeat count into one u16 of
 * the game block. Counting and marking reach an entry through getEntry, which checks the id, and
 * write to it in place. Both first look the id up in the group table, then update either every
 * member of its group or the single entry.
 */
#include "user/character/monster/data/monster_mania.h"

#include <initializer_list>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"

namespace {
constexpr const char* kSrc = "user/character/monster/monster_mania";

struct Group {
    std::initializer_list<s16> ids;
    // False for 170/171 and 210/211: they share kills, but meeting one leaves the other unmarked.
    bool marksTogether;
};
const Group kGroups[] = {
    {{96, 228, 229, 230, 231, 232, 233}, true},
    {{155, 156}, true},
    {{160, 234}, true},
    {{168, 223}, true},
    {{170, 171}, false},
    {{175, 176}, true},
    {{188, 189}, true},
    {{198, 224}, true},
    {{199, 225}, true},
    {{200, 226}, true},
    {{210, 211}, false},
};

const Group* groupOf(s16 id, bool forMarking)
{
    for (const Group& g : kGroups) {
        if (forMarking && !g.marksTogether) continue;
        for (s16 member : g.ids) {
            if (member == id) return &g;
        }
    }
    return nullptr;
}
}  // namespace

void MonsterManiaEntry::incrementKill()
{
    // The count starts at bit 4, so 0x10 is one kill: 0x0013 becomes 0x0023 with the state bits
    // untouched.
    if (kills() < kMaxKills) m_value = static_cast<u16>(m_value + 0x10);
}

void MonsterManiaEntry::addKills(s32 n)
{
    s32 count = static_cast<s32>(kills()) + n;
    // A negative n can take the sum below zero, so both ends are clamped before the shift into
    // bits 4-15.
    if (count < 0) count = 0;
    if (count > static_cast<s32>(kMaxKills)) count = kMaxKills;
    m_value = static_cast<u16>((m_value & kStateMask) | (count << 4));
}

u16& MonsterMania::getEntry(s32 id)
{
    if (id < 0 || id >= kEntryCount) OS_PanicHalt(kSrc, __LINE__, "index over.");
    return mmGetMonsterMania()[id];
}

bool MonsterMania::testBit(s32 id, u32 bit) { return bit < 4 && (getEntry(id) & (1u << bit)) != 0; }

void MonsterMania::setBit(s32 id, u32 bit)
{
    if (bit < 4) getEntry(id) = static_cast<u16>(getEntry(id) | (1u << bit));
}

void MonsterMania::clearBit(s32 id, u32 bit)
{
    if (bit < 4) getEntry(id) = static_cast<u16>(getEntry(id) & ~(1u << bit));
}

void MonsterMania::countKill(s16 id)
{
    if (const Group* g = groupOf(id, false)) {
        for (s16 member : g->ids) MonsterManiaEntry(getEntry(member)).incrementKill();
        return;
    }
    MonsterManiaEntry(getEntry(id)).incrementKill();
}

void MonsterMania::markEncountered(s16 id)
{
    auto mark = [](s16 member) {
        u16& e = getEntry(member);
        // An entry already met is left alone, so a new bit cleared earlier does not return at the
        // next encounter.
        if (!(e & 1u)) e = static_cast<u16>(e | 3u);
    };
    if (const Group* g = groupOf(id, true)) {
        for (s16 member : g->ids) mark(member);
        return;
    }
    mark(id);
}

void MonsterMania::clearAll()
{
    for (s32 id = 0; id < kEntryCount; ++id) mmGetMonsterMania()[id] = 0;
}

