/*
 * Builds map parameter data from the inside out: row writers emit fixed-size records, table joins
 * them, and WritePackFile wraps the four tables. A field nests such packs in another pack, and the
 * archive stores finished packs by name.
 */
#include "tools/mapparam/mapparam_writer.h"

#include <bit>
#include <cstring>

#include "tools/common/byte_writer.h"
#include "tools/keychannel/keychannel_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

namespace {
// The cast keeps the bit pattern, so -1 is written as 0xFFFF.
void appendS16(std::vector<u8>& out, s16 v) { le::AppendU16(out, static_cast<u16>(v)); }

template <typename Row, typename Write>
std::vector<u8> table(const std::vector<Row>& rows, Write write)
{
    // Rows follow each other without a count or padding, so the number of rows shows only in the
    // size: two battle map rows make 100 bytes.
    std::vector<u8> out;
    for (const Row& row : rows) {
        const std::vector<u8> bytes = write(row);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}
}  // namespace

std::vector<u8> WriteBattleMapRow(const BattleMapRowDesc& d)
{
    std::vector<u8> out;
    // The order of writing is the layout: formation at byte 0, battleMap at 24, extra at 48.
    for (s16 v : d.formation) appendS16(out, v);
    for (s16 v : d.battleMap) appendS16(out, v);
    appendS16(out, d.extra);
    return out;
}

std::vector<u8> WriteEnemyPartyRow(const EnemyPartyRowDesc& d)
{
    std::vector<u8> out;
    // Place p of group g lands at byte 8 * g + 2 * p, and rare follows at 40.
    for (const auto& group : d.groups)
        for (s16 v : group) appendS16(out, v);
    appendS16(out, d.rare);
    return out;
}

std::vector<u8> WriteEncountRow(const EncountRowDesc& d)
{
    std::vector<u8> out;
    appendS16(out, d.areaLevel);
    // Two filler bytes put the floats at offset 4 and bring the row to 16 bytes.
    appendS16(out, 0);
    for (float f : d.revise) le::AppendU32(out, std::bit_cast<u32>(f));
    return out;
}

std::vector<u8> WriteEnvEffectRow(const EnvEffectRowDesc& d)
{
    std::vector<u8> out;
    for (s16 v : d.effects) appendS16(out, v);
    return out;
}

std::vector<u8> WriteMapParamPack(const MapParamTables& t)
{
    // The order fixes the entry numbers 0 to 3. A table without rows is still passed as a present
    // entry, of size 0.
    return WritePackFile({table(t.battleMap, WriteBattleMapRow), table(t.enemyParty, WriteEnemyPartyRow),
                          table(t.encount, WriteEncountRow), table(t.envEffect, WriteEnvEffectRow)});
}

std::vector<u8> WriteFieldMapParamPack(const std::vector<std::optional<MapParamTables>>& chips)
{
    std::vector<std::optional<std::vector<u8>>> entries;
    for (const auto& chip : chips) {
        if (chip) entries.emplace_back(WriteMapParamPack(*chip));
        else entries.emplace_back(std::nullopt);
    }
    return WritePackFile(entries);
}

std::vector<u8> WriteMapParamArchive(const std::map<std::string, std::vector<u8>>& entries)
{
    MassWriter mass;
    // The map iterates in key order, so the archive is sorted by name however the entries were
    // inserted.
    for (const auto& [name, bytes] : entries) mass.add(name, bytes);
    return mass.build();
}

}  // namespace orvtool
