/*
 * Builds and edits a game block as a flat byte vector, then moves it into or out of a save image.
 * NewGameBlock gives the starting block, the field writers overwrite it at fixed offsets, and
 * PutSlot hands everything after the header bytes to savetool::PutBlock. Single values go through
 * at(), so an offset past the end throws, while the memcpy and memset copies rely on the block
 * having its full kBlockSize.
 */
#include "tools/gameparam/game_param_writer.h"

#include <cstring>

#include "platform/nitro/lz/lz77.h"

namespace gameparamtool {

namespace {

constexpr u8 kSettings[8] = {0x17, 0x28, 0x7F, 0x7F, 0x7F, 0, 0, 0};

struct Tag {
    u32 offset;
    const char* text;
};
constexpr Tag kTags[] = {{6888, "PRTY"}, {9020, "WRLD"}, {9204, "VSTY"}, {9332, "BTTL"},
                         {9340, "EVNT"}, {9608, "PLSR"}, {10128, "NAVI"}};

}  // namespace

void PutU8(std::vector<u8>& block, std::size_t offset, u8 value) { block.at(offset) = value; }

void PutU16(std::vector<u8>& block, std::size_t offset, u16 value)
{
    block.at(offset) = static_cast<u8>(value);
    block.at(offset + 1) = static_cast<u8>(value >> 8);
}

void PutU32(std::vector<u8>& block, std::size_t offset, u32 value)
{
    for (u32 i = 0; i < 4; ++i) block.at(offset + i) = static_cast<u8>(value >> (8 * i));
}

u16 GetU16(const std::vector<u8>& block, std::size_t offset)
{
    return static_cast<u16>(block.at(offset) | block.at(offset + 1) << 8);
}

u32 GetU32(const std::vector<u8>& block, std::size_t offset)
{
    u32 v = 0;
    for (u32 i = 0; i < 4; ++i) v |= static_cast<u32>(block.at(offset + i)) << (8 * i);
    return v;
}

std::vector<u8> NewGameBlock()
{
    std::vector<u8> block(kBlockSize, 0);
    std::memcpy(block.data() + kSettingsOffset, kSettings, sizeof kSettings);
    PutU8(block, kFormationOffset, 1);
    for (u32 c = 0; c < 14; ++c) PutLevel(block, c, 1);
    // The 150 two-byte rows end at 10442, exactly where the navigation data begins.
    for (u32 r = 0; r < 150; ++r) PutU16(block, kNaviRowsOffset + 2 * r, 0xFFFF);
    for (const Tag& tag : kTags) std::memcpy(block.data() + tag.offset, tag.text, 4);
    PutNaviMap(block, std::vector<u8>(kNaviMapSize, 0));
    return block;
}

void PutMember(std::vector<u8>& block, u32 order, const Member& m)
{
    // Places 0 to 4 fill bytes 36 to 135, ahead of the location text at 144. The range of order is
    // the caller's duty.
    const std::size_t at = kPartyInfoOffset + order * 20;
    PutU8(block, at, m.characterId);
    PutU8(block, at + 1, m.level);
    PutU8(block, at + 2, 1);
    PutU8(block, at + 3, 0);
    PutU16(block, at + 4, m.hp);
    PutU16(block, at + 6, m.hpMax);
    PutU16(block, at + 8, m.mp);
    PutU16(block, at + 10, m.mpMax);
    PutU32(block, at + 12, m.conditionsLo);
    PutU32(block, at + 16, m.conditionsHi);
}

void PutLevel(std::vector<u8>& block, u32 character, u8 level)
{
    PutU8(block, kRecordOffset + character * kRecordSize, level);
}

void PutEventFlag(std::vector<u8>& block, u32 bank, u32 index)
{
    // Flag 10 of bank 0 lands in byte 1 + 2 = 3, bit 2. The highest index that stays inside a
    // bank's 131 bytes is 991, at byte 123 + 7 = 130.
    block.at(kEventFlagOffset + bank * 131 + index / 8 + index % 8) |= static_cast<u8>(1u << (index % 8));
}

bool PutNaviMap(std::vector<u8>& block, const std::vector<u8>& map)
{
    std::vector<u8> work(Lz77CompressBound(map.size()));
    const u32 size = Lz77Compress(map.data(), static_cast<u32>(map.size()), work.data(), work.size());
    // Leaves before the block is touched, so a map that does not fit keeps the previous one in
    // place.
    if (size == 0 || size > kNaviDataSize) return false;
    work.resize(kNaviDataSize, 0);
    PutNaviRaw(block, work, 1);
    return true;
}

void PutNaviRaw(std::vector<u8>& block, const std::vector<u8>& bytes, u32 type)
{
    // The whole area is cleared first so that a short stream leaves no bytes of an older one
    // behind it; a stream longer than the area is cut off.
    std::memset(block.data() + kNaviDataOffset, 0, kNaviDataSize);
    std::memcpy(block.data() + kNaviDataOffset, bytes.data(), bytes.size() < kNaviDataSize ? bytes.size() : kNaviDataSize);
    PutU32(block, kNaviTypeOffset, type);
    PutU32(block, kNaviCheckOffset, 0);
}

bool PutSlot(std::vector<u8>& image, u32 slot, const std::vector<u8>& block, u64 userId, u32 generation,
             bool keepHeaderSums, savetool::Header header)
{
    if (block.size() != kBlockSize) return false;
    // Without keepHeaderSums the passed header is discarded and only generation is used; with it,
    // generation is ignored.
    if (!keepHeaderSums) {
        header = savetool::Header{};
        header.generation = generation;
    }
    const std::vector<u8> payload(block.begin() + savetool::kHeaderSize, block.end());
    return savetool::PutBlock(image, slot * savetool::kGameSlotSize, header, payload, userId, keepHeaderSums);
}

std::vector<u8> SlotBlock(const std::vector<u8>& image, u32 slot)
{
    // The image must reach at least kBlockSize bytes past this point, since the iterator range is
    // not checked.
    const std::size_t at = std::size_t{slot} * savetool::kGameSlotSize;
    return std::vector<u8>(image.begin() + static_cast<std::ptrdiff_t>(at),
                           image.begin() + static_cast<std::ptrdiff_t>(at + kBlockSize));
}

bool PutCommon(std::vector<u8>& image, u8 lastSlot, u16 cover, u64 userId, u32 generation)
{
    std::vector<u8> payload(kCommonPayloadSize, 0);
    PutU16(payload, 0, cover);
    // 2084 counts from the start of the common block, but the payload begins after the header,
    // hence the subtraction.
    PutU8(payload, 2084 - savetool::kHeaderSize, lastSlot);
    savetool::Header header;
    header.generation = generation;
    return savetool::PutBlock(image, savetool::kCommonOffset, header, payload, userId);
}

}  // namespace gameparamtool
