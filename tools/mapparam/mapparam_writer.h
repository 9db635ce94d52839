// Writer of the map parameter archive "/MAPPARAMETER.dat": a MASS archive of packs. A town
// or dungeon entry "<map>.pak" is a pack of the four tables; a field entry "fNN.pak" is a
// pack whose entry n is such a pack for stage chip n.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct BattleMapRowDesc {  // 50 bytes
    s16 formation[12] = {};
    s16 battleMap[12] = {};
    s16 extra = 0;
};

struct EnemyPartyRowDesc {  // 42 bytes; 0xFFFF (-1) marks an empty place
    s16 groups[5][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
    s16 rare = -1;
};

struct EncountRowDesc {  // 16 bytes
    s16 areaLevel = 0;
    float revise[3] = {};
};

struct EnvEffectRowDesc {  // 8 bytes
    s16 effects[4] = {};
};

struct MapParamTables {
    std::vector<BattleMapRowDesc> battleMap{1};
    std::vector<EnemyPartyRowDesc> enemyParty{1};
    std::vector<EncountRowDesc> encount{1};
    std::vector<EnvEffectRowDesc> envEffect{1};
};

std::vector<u8> WriteBattleMapRow(const BattleMapRowDesc& d);
std::vector<u8> WriteEnemyPartyRow(const EnemyPartyRowDesc& d);
std::vector<u8> WriteEncountRow(const EncountRowDesc& d);
std::vector<u8> WriteEnvEffectRow(const EnvEffectRowDesc& d);

// A pack of the four tables (a town's or dungeon's entry, or one chip of a field's).
std::vector<u8> WriteMapParamPack(const MapParamTables& tables);
// A field's entry: chip n's tables as entry n (an empty optional leaves the chip absent).
std::vector<u8> WriteFieldMapParamPack(const std::vector<std::optional<MapParamTables>>& chips);
// The archive: entry name ("t00_00.pak", "f01.pak") to its bytes.
std::vector<u8> WriteMapParamArchive(const std::map<std::string, std::vector<u8>>& entries);

}  // namespace orvtool
