// The game block: one save slot image of 15,808 bytes. Every field sits at its saved offset
// (packed, little-endian, no pointers), so the block is written and read as it stands.
#pragma once

#include <bit>
#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/state/param/character_record.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/party_info.h"
#include "user/item/data/item_bag.h"

// The image is copied as raw bytes with no swapping of multi-byte values, so a big-endian build
// would misread each of them.
static_assert(std::endian::native == std::endian::little, "the game block is little-endian");

namespace gp {

inline constexpr u32 kBlockSize = 15808;
inline constexpr u32 kHeaderSize = 36;
// The header counts only what follows it; this is the size that initialize and prepareSave write
// into it.
inline constexpr u32 kPayloadSize = kBlockSize - kHeaderSize;  // 15,772
// One less than GameParameter::kCharacterCount, whose last record lives outside the image. Loops
// over the image's records must stop at this count.
inline constexpr u32 kCharacterRecordCount = 14;               // inside the block
inline constexpr u32 kVehicleCount = 6;
// The world block keeps eight vehicle records: the six vehicle types, then two more.
inline constexpr u32 kVehicleSlotCount = 8;
inline constexpr u32 kHiddenItemCount = 2;
// Includes the terminator, so a name has at most 15 characters.
inline constexpr u32 kNameBytes = 16;
inline constexpr u32 kSpecialNameUnits = 17;
// Two banks 131 bytes apart, 2 * 131 = 262. The last bit of bank 1 falls one byte further, in
// eventFlagsTail.
inline constexpr u32 kEventFlagBytes = 262;
inline constexpr u32 kBestiaryCount = 256;
inline constexpr u32 kNaviRowCount = 150;
inline constexpr u32 kNaviRowBytes = 96;
// Size of the expanded map, which is kept in memory only; the image has room for just the
// compressed form.
inline constexpr u32 kNaviMapBytes = kNaviRowCount * kNaviRowBytes;  // 14,400
inline constexpr u32 kNaviAreaBytes = 5352;
// One byte below the area's size, so a map of the greatest length still leaves a byte of naviData
// free.
inline constexpr u32 kNaviMaxCompressed = kNaviAreaBytes - 1;  // 5,351
inline constexpr u16 kNaviRowUnset = 0xFFFF;

}  // namespace gp

#pragma pack(push, 1)
// Packing removes all automatic padding, so the unused fields supply it by hand and keep the saved
// offsets. Not every inner field is aligned: the creature's value26 lies at 6708 + 26 = 6734,
// which is no multiple of 4, so reach it through the struct and not through a plain u32 pointer. A
// new field has to take its room from unused bytes, or everything after it moves and existing
// saves are misread.
struct GameParameterImage {
    u8 header[gp::kHeaderSize];  // ds::SaveHeader, read and written through its byte form
    // A copy of values held elsewhere in the block, refreshed by prepareSave; only the location
    // text has its sole home here.
    PartyInfo partyInfo;
    u8 settings[8];
    // 14 records of 468 bytes take 6,552, so the creature starts at 156 + 6,552 = 6708.
    pl::CharacterRecord records[gp::kCharacterRecordCount];
    CustomCreatureRecord creature;
    char tagParty[4];
    // Its first byte is zeroed whenever the block tags are written, so it has to be set after
    // that.
    u32 leaderId;
    ItemBag itemBag;
    u32 money;
    // Total up to the last save or load; the time since then is on the clock and is added by
    // prepareSave.
    u32 playSeconds;
    u8 formation;
    // Copied into partyInfo at each save; this one is the counter that is advanced.
    u8 saveCounter;
    char16_t specialName[gp::kSpecialNameUnits];
    FixedVec3 moonShipOffset;
    u8 vehicleContextA;
    u8 vehicleContextB;
    // Brings the next tag from 9018 to 9020, a multiple of 4.
    u8 unused9018[2];
    char tagWorld[4];
    char mapName[gp::kNameBytes];
    FixedVec3 partyPosition;
    u16 partyDirection[3];
    u8 unused9058[2];
    // Slots 0-5 the vehicle types; vehicle context position B is written over slot 4 and
    // position C is slot 7.
    FixedVec3 vehiclePosition[gp::kVehicleSlotCount];
    // Three u16 per slot, in the same slot order as vehiclePosition: 8 * 6 = 48 bytes, up to the
    // tag at 9204.
    u16 vehicleDirection[gp::kVehicleSlotCount][3];
    char tagVehicleStay[4];
    // Has six entries where the position and direction tables have eight, so slots 6 and 7 must
    // not be used as an index here.
    u8 vehicleField[gp::kVehicleCount];
    u8 unused9214[2];
    char jumpNodeName[gp::kNameBytes];
    FixedVec3 jumpPosition;
    u16 jumpDirection[3];
    u8 fieldStored;
    char hiddenItemName[gp::kHiddenItemCount][gp::kNameBytes];
    // The two names start at the odd offset 9251 and end at 9283; this byte brings the positions
    // to 9284.
    u8 unused9283;
    FixedVec3 hiddenItemPosition[gp::kHiddenItemCount];
    u16 hiddenItemDirection[gp::kHiddenItemCount][3];
    FixedVec3 vehiclePositionA;  // vehicle context position A (0, 0, 0 for a new game)
    char tagBattle[4];
    u8 battleMode;
    u8 unused9337[3];
    char tagEvent[4];
    // Not a plain bit array: flag i is not at byte i / 8. Use packEventFlags and unpackEventFlags,
    // which hold the mapping.
    u8 eventFlags[gp::kEventFlagBytes];
    // Must stay directly behind eventFlags, because the packing code reaches it as byte 262 of
    // that area.
    u8 eventFlagsTail;  // bank 1's flag 999 lands here
    u8 unused9607;
    char tagBestiary[4];
    u16 bestiary[gp::kBestiaryCount];
    u8 birdFlags;  // bits 0 and 1, used by the riding-bird menus
    u8 unused10125[3];
    char tagNavi[4];
    // Written together with naviCheck by compressNaviMap and handed back to GPCompresser after a
    // load, which refuses to expand any type but LZ77.
    u32 naviType;   // 1 = LZ77
    u32 naviCheck;  // always 0
    u8 naviByte;    // field code
    u8 unused10141;
    // Saved uncompressed, unlike the map itself, and so usable straight after a load.
    u16 naviRows[gp::kNaviRowCount];
    // Holds the LZ77 stream from its first byte. Its length is not recorded in the block, so the
    // loader passes all 5,352 bytes.
    u8 naviData[gp::kNaviAreaBytes];
    u8 unused15794[14];
};
#pragma pack(pop)

// A failure here or below means the save format has changed. Correct the layout, not the number,
// unless old saves are meant to become unreadable.
static_assert(sizeof(GameParameterImage) == gp::kBlockSize);
static_assert(offsetof(GameParameterImage, partyInfo) == 36);
static_assert(offsetof(GameParameterImage, settings) == 148);
static_assert(offsetof(GameParameterImage, records) == 156);
static_assert(offsetof(GameParameterImage, creature) == 6708);
static_assert(offsetof(GameParameterImage, tagParty) == 6888);
static_assert(offsetof(GameParameterImage, leaderId) == 6892);
static_assert(offsetof(GameParameterImage, itemBag) == 6896);
static_assert(offsetof(GameParameterImage, money) == 8960);
static_assert(offsetof(GameParameterImage, playSeconds) == 8964);
static_assert(offsetof(GameParameterImage, formation) == 8968);
static_assert(offsetof(GameParameterImage, saveCounter) == 8969);
static_assert(offsetof(GameParameterImage, specialName) == 8970);
static_assert(offsetof(GameParameterImage, moonShipOffset) == 9004);
static_assert(offsetof(GameParameterImage, vehicleContextA) == 9016);
static_assert(offsetof(GameParameterImage, vehicleContextB) == 9017);
static_assert(offsetof(GameParameterImage, tagWorld) == 9020);
static_assert(offsetof(GameParameterImage, mapName) == 9024);
static_assert(offsetof(GameParameterImage, partyPosition) == 9040);
static_assert(offsetof(GameParameterImage, partyDirection) == 9052);
static_assert(offsetof(GameParameterImage, vehiclePosition) == 9060);
// Ties slot 4, used as position B, to its saved offset: 9060 + 4 * 12 = 9108.
static_assert(offsetof(GameParameterImage, vehiclePosition) + 4 * sizeof(FixedVec3) == 9108);
static_assert(offsetof(GameParameterImage, vehiclePosition) + 7 * sizeof(FixedVec3) == 9144);
static_assert(offsetof(GameParameterImage, vehicleDirection) == 9156);
static_assert(offsetof(GameParameterImage, tagVehicleStay) == 9204);
static_assert(offsetof(GameParameterImage, vehicleField) == 9208);
static_assert(offsetof(GameParameterImage, jumpNodeName) == 9216);
static_assert(offsetof(GameParameterImage, jumpPosition) == 9232);
static_assert(offsetof(GameParameterImage, jumpDirection) == 9244);
static_assert(offsetof(GameParameterImage, fieldStored) == 9250);
static_assert(offsetof(GameParameterImage, hiddenItemName) == 9251);
static_assert(offsetof(GameParameterImage, hiddenItemPosition) == 9284);
static_assert(offsetof(GameParameterImage, hiddenItemDirection) == 9308);
static_assert(offsetof(GameParameterImage, vehiclePositionA) == 9320);
static_assert(offsetof(GameParameterImage, tagBattle) == 9332);
static_assert(offsetof(GameParameterImage, battleMode) == 9336);
static_assert(offsetof(GameParameterImage, tagEvent) == 9340);
static_assert(offsetof(GameParameterImage, eventFlags) == 9344);
static_assert(offsetof(GameParameterImage, eventFlagsTail) == 9606);
static_assert(offsetof(GameParameterImage, tagBestiary) == 9608);
static_assert(offsetof(GameParameterImage, bestiary) == 9612);
static_assert(offsetof(GameParameterImage, birdFlags) == 10124);
static_assert(offsetof(GameParameterImage, tagNavi) == 10128);
static_assert(offsetof(GameParameterImage, naviType) == 10132);
static_assert(offsetof(GameParameterImage, naviCheck) == 10136);
static_assert(offsetof(GameParameterImage, naviByte) == 10140);
static_assert(offsetof(GameParameterImage, naviRows) == 10142);
static_assert(offsetof(GameParameterImage, naviData) == 10442);
