// Writer of game-parameter save slots for tests and fixtures: the 15,808-byte game block laid
// out byte by byte (little-endian) at its saved offsets, independently of the game's own
// record types, and placed into SAVE.BIN images with the save writer.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"
#include "tools/save/save_image.h"

namespace gameparamtool {

inline constexpr u32 kBlockSize = 15808;
inline constexpr u32 kPayloadSize = kBlockSize - savetool::kHeaderSize;
inline constexpr u32 kPartyInfoOffset = 36;
inline constexpr u32 kLocationTextOffset = kPartyInfoOffset + 108;  // i32 message number
inline constexpr u32 kSettingsOffset = 148;
inline constexpr u32 kRecordOffset = 156;
inline constexpr u32 kRecordSize = 468;
inline constexpr u32 kMoneyOffset = 8960;
inline constexpr u32 kPlaySecondsOffset = 8964;
inline constexpr u32 kFormationOffset = 8968;
inline constexpr u32 kSaveCounterOffset = 8969;
inline constexpr u32 kMapNameOffset = 9024;
inline constexpr u32 kEventFlagOffset = 9344;
inline constexpr u32 kNaviTypeOffset = 10132;
inline constexpr u32 kNaviCheckOffset = 10136;
inline constexpr u32 kNaviRowsOffset = 10142;
inline constexpr u32 kNaviDataOffset = 10442;
inline constexpr u32 kNaviDataSize = 5352;
inline constexpr u32 kNaviMapSize = 14400;
inline constexpr u32 kCommonPayloadSize = savetool::kCommonSize - savetool::kHeaderSize;

struct Member {
    u8 characterId = 0;
    u8 level = 1;
    u16 hp = 0, hpMax = 0, mp = 0, mpMax = 0;
    u32 conditionsLo = 0, conditionsHi = 0;
};

void PutU8(std::vector<u8>& block, std::size_t offset, u8 value);
void PutU16(std::vector<u8>& block, std::size_t offset, u16 value);
void PutU32(std::vector<u8>& block, std::size_t offset, u32 value);
u16 GetU16(const std::vector<u8>& block, std::size_t offset);
u32 GetU32(const std::vector<u8>& block, std::size_t offset);

// A block as a fresh game leaves it: settings 0x17 0x28 0x7F 0x7F 0x7F, formation 1, every
// character's level 1, the row table unset, the tags, and a navigation map of zeros
// compressed as type 1. The header bytes stay zero (PutSlot fills them).
std::vector<u8> NewGameBlock();
// A member summary in party place `order` (0-4), marked present.
void PutMember(std::vector<u8>& block, u32 order, const Member& member);
// The level byte of character record 0-13.
void PutLevel(std::vector<u8>& block, u32 character, u8 level);
// Flag i of bank 0 or 1 in the packed area: bit i mod 8 of byte bank*131 + i/8 + i%8.
void PutEventFlag(std::vector<u8>& block, u32 bank, u32 index);
// Compresses a 14,400-byte map into the navigation area (type 1, check 0). False when the
// stream does not fit the area.
bool PutNaviMap(std::vector<u8>& block, const std::vector<u8>& map);
// Raw bytes into the navigation area (for damaged streams), with the given type.
void PutNaviRaw(std::vector<u8>& block, const std::vector<u8>& bytes, u32 type);

// Writes the block into save `slot` (0-3) of the image with game code "MORvo", version 32,
// the given generation, payload size 15,772 and its checksum (unless keepHeaderSums, when
// `header` goes in as given).
bool PutSlot(std::vector<u8>& image, u32 slot, const std::vector<u8>& block, u64 userId, u32 generation = 1,
             bool keepHeaderSums = false, savetool::Header header = {});
// The block of save `slot`, header included.
std::vector<u8> SlotBlock(const std::vector<u8>& image, u32 slot);

// A common block with the given last slot and cover number, its header and checksum.
bool PutCommon(std::vector<u8>& image, u8 lastSlot, u16 cover, u64 userId, u32 generation = 1);

}  // namespace gameparamtool
