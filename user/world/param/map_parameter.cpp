/*
 * Loads one map's entry from the parameter archive into a heap buffer and hands out rows from its
 * four tables. mpLoad fills the buffer, then selectPack records where the tables lie, for the
 * whole entry on a town or dungeon and for one chip's sub-pack on a field. Row reads go through
 * rowOf, which checks bounds, and the mpRead methods decode from there. Row pointers refer into
 * the buffer and die with the next load or release.
 */
#include "user/world/param/map_parameter.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/base/byte_span.h"
#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/utility/ds_packfile.h"
#include "system/ds/utility/ds_random.h"
#include "user/egs/stage_mng.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/param/map_parameter";
// Room for a name of 43 characters, ".pak" and the terminator; a longer name is refused.
constexpr u32 kEntryNameBytes = 48;
constexpr s32 kDefaultParty = 1;
constexpr u32 kBattleMapValues = 25;

// Copies the bytes because a table may start at an odd address, where a direct 16-bit read could
// fail.
s16 readS16(const u8* p, u32 at)
{
    u16 v;
    std::memcpy(&v, p + at, 2);
    return static_cast<s16>(v);
}
}  // namespace

MapParameter& MapParameter::instance()
{
    static MapParameter parameters;
    return parameters;
}

// Row pointers handed out before are invalid afterwards. Repeated calls do no harm, as the pointer
// is cleared.
void MapParameter::mpRelease()
{
    if (m_buffer) ds::CHeap::free_app(m_buffer);
    m_buffer = nullptr;
    m_size = 0;
    m_field = false;
    m_hasTables = false;
    for (Span& t : m_tables) t = {};
}

bool mpEntryName(const char* mapName, char* buffer, u32 bufferSize)
{
    if (!mapName || bufferSize == 0) return false;
    // A field name is cut to three characters, so "f01_05" and "f01_12" both give "f01.pak".
    const int length = mapName[0] == 'f' ? std::snprintf(buffer, bufferSize, "%.3s.pak", mapName)
                                         : std::snprintf(buffer, bufferSize, "%s.pak", mapName);
    // snprintf returns the full length without the terminator, so a length equal to the buffer
    // size already means the name was cut.
    return length > 0 && static_cast<u32>(length) < bufferSize;
}

bool mpDataHoldsMap(const char* mapName)
{
    if (!mapName || (mapName[0] != 'f' && mapName[0] != 't' && mapName[0] != 'd')) return false;
    char entry[kEntryNameBytes];
    if (!mpEntryName(mapName, entry, sizeof entry)) return false;
    // An archive with no size answers false before an open is tried.
    if (ds::g_File.getFileSize(kMapParameterArchive) == 0) return false;
    ds::fs::CMassFile mass;
    mass.open(kMapParameterArchive);
    const bool held = mass.isOpen() && mass.getIndex(entry) >= 0;
    mass.close();
    return held;
}

bool MapParameter::mpLoad(const char* name, ds::fs::CMassFile* mass)
{
    // The old map goes first, so any false return leaves nothing loaded. The archive stays the
    // caller's to close.
    mpRelease();
    if (!mass || !mass->isOpen() || !name) return false;
    char entry[kEntryNameBytes];
    const bool field = name[0] == 'f';
    if (!mpEntryName(name, entry, sizeof entry)) return false;
    const int index = mass->getIndex(entry);
    if (index < 0) return false;
    const u32 size = mass->getEntrySize(index);
    if (size == 0) return false;  // "can't open map parameter file" (silent debug print)
    m_buffer = static_cast<u8*>(ds::CHeap::alloc_app(size));
    u32 read = 0;
    const bool result_read = mass->readByIndex(m_buffer, index, 0, static_cast<s32>(size), &read);
    if (!result_read) ORV_PANIC(kSrc, "Failed assertion result_read");
    m_size = size;
    // The buffer, size and field mark must be set before the tables are chosen, since mpSelectChip
    // returns early without them. If no field stage is set up yet, the map loads without tables
    // until mpSelectChip is called again.
    m_field = field;
    if (field) mpSelectChip(nullptr);
    else selectPack(0, m_size);
    // A town's record names its damage when it is read: a table that is missing or holds no
    // whole row would otherwise stop the game only at its first step, naming nothing.
    const s32 shortTable = field ? -1 : mpFirstShortTable(m_buffer, m_size);
    if (shortTable >= 0)
        ORV_PANIC(kSrc, "map parameter table %d is missing or cut short (%s in %s)", shortTable, entry, mass->baseName());
    return true;
}

s32 MapParameter::mpFirstShortTable(const u8* pack, u32 size)
{
    for (u32 i = 0; i < kTableCount; ++i) {
        // One whole row is enough to pass; an enemy party table, for instance, needs at least 42
        // bytes.
        if (!ds::PackFile::getEntry(pack, size, i) || ds::PackFile::getEntrySize(pack, size, i) < kMapParamRowSize[i])
            return static_cast<s32>(i);
    }
    return -1;
}

// The four tables of the pack at [offset, offset + size) of the buffer.
void MapParameter::selectPack(u32 offset, u32 size)
{
    m_hasTables = false;
    for (Span& t : m_tables) t = {};
    const u8* pack = m_buffer + offset;
    for (u32 i = 0; i < kTableCount; ++i) {
        const u8* table = static_cast<const u8*>(ds::PackFile::getEntry(pack, size, i));
        // A missing table keeps size 0, which rowOf answers with null.
        if (!table) continue;
        // Offsets count from the start of the buffer, not of the pack, so rowOf works the same for
        // a sub-pack.
        m_tables[i] = {static_cast<u32>(table - m_buffer), ds::PackFile::getEntrySize(pack, size, i)};
    }
    m_hasTables = true;
}

void MapParameter::mpSelectChip(const char* chipName)
{
    if (!m_buffer || !m_field) return;
    const CStageMng& stage = CStageMng::instance();
    if (!stage.isFieldStage()) return;
    const s32 chip = chipName ? stage.chipIndexFromName(chipName) : stage.getCurrentChipIndex();
    // Cleared before the chip is checked, so a chip without a sub-pack does not go on using the
    // previous chip's tables.
    m_hasTables = false;
    for (Span& t : m_tables) t = {};
    // A chip past the field's pack has no tables (its readers see null rows).
    if (chip < 0) return;
    const u8* sub = static_cast<const u8*>(ds::PackFile::getEntry(m_buffer, m_size, static_cast<u32>(chip)));
    if (!sub) return;
    selectPack(static_cast<u32>(sub - m_buffer), ds::PackFile::getEntrySize(m_buffer, m_size, static_cast<u32>(chip)));
}

const u8* MapParameter::rowOf(u32 table, u32 row) const
{
    if (!m_buffer || !m_hasTables) return nullptr;
    const Span& t = m_tables[table];
    // Worked out in 64 bits so that a huge row number cannot wrap round to a valid offset.
    const u64 start = static_cast<u64>(row) * kMapParamRowSize[table];
    // The row must fit whole: a battle map table of 120 bytes has rows 0 and 1, while row 2 would
    // end at 150 and gives null.
    if (t.size == 0 || start + kMapParamRowSize[table] > t.size) return nullptr;
    // The table's size comes from the pack itself, so the row is also checked against the bytes
    // really loaded.
    if (!ByteSpan(m_buffer, m_size).contains(t.offset + start, kMapParamRowSize[table])) return nullptr;
    return m_buffer + t.offset + start;
}

// The 50 bytes are 12 formations from 0, 12 battle maps from 24 and one value at 48. When the row
// is absent, out is left untouched.
bool MapParameter::mpReadBattleMapRow(u32 row, BattleMapRow* out) const
{
    const u8* p = mpGetBattleMapRow(row);
    if (!p) return false;
    for (u32 i = 0; i < kFormationCount; ++i) {
        out->formation[i] = readS16(p, 2 * i);
        out->battleMap[i] = readS16(p, 24 + 2 * i);
    }
    out->extra = readS16(p, 48);
    return true;
}

bool MapParameter::mpReadEnemyPartyRow(u32 row, EnemyPartyRow* out) const
{
    const u8* p = mpGetEnemyPartyRow(row);
    if (!p) return false;
    // Kept unsigned so that an empty place compares equal to kNoEnemyParty; as a signed value it
    // would be -1.
    for (u32 g = 0; g < kEnemyGroupCount; ++g)
        for (u32 k = 0; k < kEnemyGroupSize; ++k) out->groups[g][k] = static_cast<u16>(readS16(p, 8 * g + 2 * k));
    out->rare = readS16(p, 40);
    return true;
}

bool MapParameter::mpReadEncountRow(u32 row, EncountRow* out) const
{
    const u8* p = mpGetEncountRow(row);
    if (!p) return false;
    out->areaLevel = readS16(p, 0);
    for (u32 i = 0; i < 3; ++i) {
        u32 bits;
        // The corrections start at byte 4, after the 2-byte level and 2 unused bytes, and are
        // stored as raw float bits.
        std::memcpy(&bits, p + 4 + 4 * i, 4);
        out->revise[i] = std::bit_cast<f32>(bits);
    }
    return true;
}

bool MapParameter::mpReadEnvEffectRow(u32 row, EnvEffectRow* out) const
{
    const u8* p = mpGetEnvEffectRow(row);
    if (!p) return false;
    for (u32 i = 0; i < 4; ++i) out->effects[i] = readS16(p, 2 * i);
    return true;
}

// Indices 0 to 11 are formations, 12 to 23 battle maps and 24 the extra value. A stored -1 looks
// the same as a missing row.
s32 MapParameter::mpBattleMapValue(u32 row, u32 index) const
{
    const u8* p = mpGetBattleMapRow(row);
    if (!p || index >= kBattleMapValues) return -1;
    return readS16(p, 2 * index);
}

s32 mpPickEnemyParty(const EnemyPartyRow& row, u32 group)
{
    if (group >= kEnemyGroupCount) return kDefaultParty;
    u16 candidates[kEnemyGroupSize];
    u32 n = 0;
    for (u16 id : row.groups[group])
        if (id != kNoEnemyParty) candidates[n++] = id;
    // Keeps the random draw from being asked for a range of zero.
    if (n == 0) return kDefaultParty;
    return candidates[ds::rand32(n)];
}

}  // namespace world
