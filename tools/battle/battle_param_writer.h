// Writer of the battle parameter pack "battle_parameter.chain.lz": 29 tables of fixed-size
// records, laid out field by field, little-endian. Tables whose fields beyond the key are read
// elsewhere carry those bytes raw.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

using Bytes = std::vector<u8>;

struct HomeDesc {
    s32 x = 0, y = 0, z = 0;
    s32 direction = 0;  // degrees, 20.12
};
struct LayoutDesc {  // 164 bytes
    u16 id = 0;
    HomeDesc home[2][5] = {};  // row 0 front, row 1 back; slot 0-4
};
// A record with an i16 (or u16) key at offset 0 and the rest as given (cut or zero-filled
// to the record size).
struct KeyedDesc {
    s32 id = 0;
    Bytes rest;  // bytes from offset 2
};
struct BossOpeningDesc {  // 32 bytes
    u16 monsterId = 0;
    s32 camera[3] = {};
    s32 target[3] = {};
    u16 moveFrames = 0;
};
struct EffectPairDesc {  // 44 bytes: eleven {i16, i16}
    s16 pairs[11][2] = {};
};
struct WeaponRowDesc {  // 16 bytes
    s16 motion = 0;     // offset 0
    s16 word = 0;       // offset 2
    Bytes rest;         // from offset 4
};
struct KickDesc {  // 100 bytes
    s16 id = 0;
    std::array<Bytes, 6> entries;  // 16 bytes each, entry (side + layout * 2)
};
struct PairDesc {  // 14 bytes
    u8 a = 0, b = 0;
    Bytes rest;  // from offset 2
};
struct HudValueDesc {  // 8 bytes
    s32 id = 0;
    s32 value = 0;
};

struct BattleParamDesc {
    std::vector<LayoutDesc> layouts;               // 0
    std::vector<KeyedDesc> abilityStaging;         // 1: 44
    std::vector<Bytes> characterRows;              // 2: 24
    std::vector<Bytes> managerRecords;             // 3: 4
    std::vector<BossOpeningDesc> bossOpenings;     // 4
    std::vector<EffectPairDesc> effectPairs;       // 5
    std::vector<KeyedDesc> summonRecords;          // 6: 4, {i16 action parameter, i16 event id}
    std::vector<KeyedDesc> enemyPlayers;           // 7: 8, u16 monster id
    std::array<std::vector<WeaponRowDesc>, 15> weapons;  // 8-22, 23 rows each
    std::vector<KickDesc> kicks;                   // 23
    std::vector<KeyedDesc> summons;                // 24: 24
    std::vector<u16> ids;                          // 25
    std::vector<PairDesc> pairs;                   // 26
    std::vector<KeyedDesc> hudRecords;             // 27: 16
    std::vector<HudValueDesc> hudValues;           // 28
};

// The 29 table images, each a whole number of records.
std::array<Bytes, 29> WriteBattleParamTables(const BattleParamDesc& d);
// The expanded pack.
Bytes WriteBattleParamPack(const BattleParamDesc& d);
// A pack of raw table images (for damaged or partial tables).
Bytes WriteBattleParamPackRaw(const std::vector<Bytes>& tables);
// The file as stored: the pack compressed with LZ77.
Bytes WriteBattleParamFile(const BattleParamDesc& d);

// A command's presentation (table 1, 44 bytes): a preparation motion per player number
// 0-14, the follow-up motion (9999: the member's own idle), the effect (package, id, anchor:
// 0 effect point, 1 model position, 2 hand joint) and the sound (group, id); -1 is none.
struct CommandPresentationDesc {
    s16 command = 0;
    std::array<s16, 15> preparation = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    s16 followUp = -1;
    s16 package = -1;
    s16 effect = 0;
    s16 anchor = 0;
    s16 seGroup = -1;
    s16 seId = 0;
};
KeyedDesc CommandPresentationRecord(const CommandPresentationDesc& d);

// An ability's help lines (table 27): the ability id and the effect id of each of its two
// lines (-1: none) at 4 and 8.
KeyedDesc AbilityHelpRecord(s16 abilityId, s32 effect0, s32 effect1);
// An effect's help row (table 28): its id, which is also its help message, and the four
// value kinds of its line (-1: none) as signed bytes.
HudValueDesc EffectHelpValue(s32 effectId, s8 k0, s8 k1 = -1, s8 k2 = -1, s8 k3 = -1);

// A summoner's record (table 24, 24 bytes): the summoner's monster id, five candidate monster
// ids (-1: none), the effect package (-1: none) and number, the sound group and number, and the
// entry of the current formation row that places the newcomer.
struct SummonDesc {
    s16 monsterId = 0;
    s16 candidates[5] = {-1, -1, -1, -1, -1};
    s16 package = -1;
    s16 number = 0;
    s16 soundGroup = -1;
    s16 soundNumber = 0;
    u8 placement = 0;
};
KeyedDesc SummonRecordDesc(const SummonDesc& d);

}  // namespace orvtool
