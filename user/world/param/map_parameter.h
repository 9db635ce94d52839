// The map parameters of the map being shown, from the archive "/MAPPARAMETER.dat": battle
// map and formation by ground attribute, enemy parties, the area level with its three
// corrections, and the environment effects. Field maps share one entry per field with a
// sub-pack per stage chip; the tables follow the chip the party is on.
//
// The entry is outside input: tables are kept as {offset, size} within the loaded buffer,
// and a row is handed out only when it lies wholly inside its table.
#pragma once

#include "platform/base/types.h"

namespace ds::fs {
class CMassFile;
}

namespace world {

inline constexpr const char* kMapParameterArchive = "/MAPPARAMETER.dat";

enum MapParamTable : u32 { kTableBattleMap = 0, kTableEnemyParty = 1, kTableEncount = 2, kTableEnvEffect = 3, kTableCount = 4 };
inline constexpr u32 kMapParamRowSize[kTableCount] = {50, 42, 16, 8};
inline constexpr u32 kFormationCount = 12;
inline constexpr u32 kEnemyGroupCount = 5;
inline constexpr u32 kEnemyGroupSize = 4;
inline constexpr u16 kNoEnemyParty = 0xFFFF;

struct BattleMapRow {
    s16 formation[kFormationCount];
    s16 battleMap[kFormationCount];
    s16 extra;
};
struct EnemyPartyRow {
    u16 groups[kEnemyGroupCount][kEnemyGroupSize];
    s16 rare;
};
struct EncountRow {
    s16 areaLevel;
    f32 revise[3];
};
struct EnvEffectRow {
    s16 effects[4];
};

class MapParameter {
public:
    static MapParameter& instance();

    // Frees the previous buffer, then loads the map's entry ("fNN.pak" for a field map,
    // "<name>.pak" otherwise). False when the archive is not open, the name is null, the
    // entry is missing or empty; a read failure of an existing entry is fatal, and so is a
    // town or dungeon entry whose tables do not each hold a whole row (every table is read
    // on such a map, so the stop names the entry here instead of at the first step).
    bool mpLoad(const char* name, ds::fs::CMassFile* mass);
    // On a field map with a field stage set up: the tables of the named chip, or of the
    // stage's current chip when name is null. A chip without a sub-pack has no tables.
    void mpSelectChip(const char* chipName);
    void mpRelease();
    // The first of the four tables of a town or dungeon pack that holds no whole row, or -1
    // when each holds one.
    static s32 mpFirstShortTable(const u8* pack, u32 size);
    bool mpIsLoaded() const { return m_buffer != nullptr; }

    // Row start within its table, or null when the table is absent or too short.
    const u8* mpGetBattleMapRow(u32 row) const { return rowOf(kTableBattleMap, row); }
    const u8* mpGetEnemyPartyRow(u32 row) const { return rowOf(kTableEnemyParty, row); }
    const u8* mpGetEncountRow(u32 row) const { return rowOf(kTableEncount, row); }
    const u8* mpGetEnvEffectRow(u32 row) const { return rowOf(kTableEnvEffect, row); }

    // The same rows decoded; false when the row is not there.
    bool mpReadBattleMapRow(u32 row, BattleMapRow* out) const;
    bool mpReadEnemyPartyRow(u32 row, EnemyPartyRow* out) const;
    bool mpReadEncountRow(u32 row, EncountRow* out) const;
    bool mpReadEnvEffectRow(u32 row, EnvEffectRow* out) const;
    // The 16-bit value at index of the battle-map row read as 25 values; -1 past the row.
    s32 mpBattleMapValue(u32 row, u32 index) const;

private:
    struct Span {
        u32 offset;
        u32 size;
    };
    const u8* rowOf(u32 table, u32 row) const;
    void selectPack(u32 offset, u32 size);

    u8* m_buffer = nullptr;
    u32 m_size = 0;
    bool m_field = false;
    Span m_tables[kTableCount] = {};
    bool m_hasTables = false;
};

// The archive entry of a map: "fNN.pak" for a field map (name beginning 'f'), "<name>.pak"
// otherwise. False when the name is null or does not fit the buffer.
bool mpEntryName(const char* mapName, char* buffer, u32 bufferSize);
// Whether the data holds the map: a field, town or dungeon name ('f', 't', 'd') whose entry
// is in the map parameter archive. Every map the field enters has one.
bool mpDataHoldsMap(const char* mapName);

// A random candidate of the group (0-4), empty places skipped; party 1 when the group has
// none.
s32 mpPickEnemyParty(const EnemyPartyRow& row, u32 group);

}  // namespace world
